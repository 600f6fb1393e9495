/*
 * Lays out one mail-list entry as an optional day heading stacked above a body item, keeping the
 * entry's height equal to their sum. Setting dayLabel or body leads to _syncHeading and _layout.
 * The heading is created only after componentComplete and only once a label is non-empty; later
 * label changes just show or hide it. The heightChanged signals of both the heading and the body
 * re-run _layout.
 */
#include "MailListEntryFrame.h"

#include "MailParts.h"

#include <QQmlEngine>

namespace sovra {

MailListEntryFrame::MailListEntryFrame(QQuickItem *parent) : QQuickItem(parent) {}

void MailListEntryFrame::setDayLabel(const QString &label)
{
    if (label == m_dayLabel)
        return;
    m_dayLabel = label;
    emit dayLabelChanged();
    _syncHeading();
}

void MailListEntryFrame::setFirstDay(bool first)
{
    if (first == m_firstDay)
        return;
    m_firstDay = first;
    emit firstDayChanged();
}

void MailListEntryFrame::setBody(QQuickItem *body)
{
    if (body == m_body)
        return;
    // Dropping the old body's connection first stops a replaced body from still re-laying out this
    // entry.
    disconnect(m_bodyHeight);
    m_body = body;
    if (body)
        m_bodyHeight = connect(body, &QQuickItem::heightChanged, this, &MailListEntryFrame::_layout);
    emit bodyChanged();
    _layout();
}

void MailListEntryFrame::componentComplete()
{
    QQuickItem::componentComplete();
    _syncHeading();
    _layout();
}

void MailListEntryFrame::_syncHeading()
{
    // componentComplete calls this again, so a label set before completion is handled once the
    // item is complete.
    if (!isComponentComplete())
        return;
    const bool shown = !m_dayLabel.isEmpty();
    if (!m_headingItem && shown) {
        QQuickItem *item = makeMailPart(mailPart(qmlEngine(this), QStringLiteral("MailDayHeading.qml")), this,
                                        "entry", this, nullptr);
        if (!item)
            return;
        connect(item, &QQuickItem::heightChanged, this, &MailListEntryFrame::_layout);
        m_headingItem = item;
        m_headingShown = true;
    } else if (m_headingItem && shown != m_headingShown) {
        m_headingShown = shown;
        m_headingItem->setVisible(shown);
    }
    _layout();
}

void MailListEntryFrame::_layout()
{
    // Example: heading 24 high and body 72 high puts the body at y 24 and makes the entry 96 high;
    // with the heading hidden, the body sits at 0 and the entry is 72 high.
    const qreal top = m_headingItem && m_headingShown ? m_headingItem->height() : 0;
    const qreal bodyHeight = m_body ? m_body->height() : 0;
    if (m_body)
        m_body->setY(top);
    setImplicitHeight(top + bodyHeight);
    setHeight(top + bodyHeight);
}

} // namespace sovra
