#include "ChatBubbleFrame.h"
#include "core/widgets/FrameTexts.h"

#include "BubblePainter.h"
#include "MessageMetaItem.h"

#include "core/api/models/PeopleRecords.h"
#include "core/theme/AppColors.h"
#include "core/widgets/painted/ViewParts.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>

namespace sovra {

namespace {

/// Makes the item of this module's QML file `file` with its `initial` properties, owned by
/// `owner` and shown in `parent`; null when it cannot be made.
QQuickItem *makePart(QQuickItem *owner, const QString &file, QQuickItem *parent, const QVariantMap &initial)
{
    QQmlComponent *component = sharedViewPart(qmlEngine(owner), QUrl(QStringLiteral("qrc:/Sovra/Chat/") + file));
    return makeViewPart(component, owner, parent, initial, qmlContext(owner));
}

/// Hides a part the bubble no longer shows; it stays for the next message that shows it.
void hidePart(QQuickItem *part)
{
    if (part)
        part->setVisible(false);
}

} // namespace

// --- Bubble ---------------------------------------------------------------------------

ChatBubbleFrame::ChatBubbleFrame(QQuickItem *parent)
    : RowFrame(parent), m_painter(new BubblePainter(this)), m_meta(new MessageMetaItem(m_painter))
{
    m_painter->setObjectName(QStringLiteral("bubblePainter"));
    m_meta->setObjectName(QStringLiteral("messageMeta"));
    setImplicitWidth(360);
    // Only a failed message's row takes the pointer and the keys.
    setInteractive(false);
    connect(this, &RowFrame::tapped, this, [this] {
        if (m_failed)
            emit retry();
    });
    connect(AppColorsBridge::instance(), &AppColorsBridge::currentChanged, this, &ChatBubbleFrame::_applyColors);
}

bool ChatBubbleFrame::contains(const QPointF &point) const
{
    return point.x() >= 0 && point.x() < width() && point.y() >= m_pillHeight && point.y() < height();
}

void ChatBubbleFrame::applyStyles()
{
    if (m_completing)
        return;
    _applyText();
    _applyMeta();
}

ChatBubbleFrame::~ChatBubbleFrame() = default;

const ChatMessage *ChatBubbleFrame::_message() const
{
    static const QMetaType type = QMetaType::fromType<ChatMessage>();
    return m_message.metaType() == type ? static_cast<const ChatMessage *>(m_message.constData()) : nullptr;
}

void ChatBubbleFrame::setMessage(const QVariant &message)
{
    m_message = message;
    const ChatMessage *m = _message();
    const bool voice = m && m->isVoice();
    const bool failed = m && m->sendState() == ChatSendState::failed;
    const bool changed = voice != m_voice || failed != m_failed;
    m_voice = voice;
    m_failed = failed;
    setInteractive(failed);
    // A bubble no longer failed gives the focus back to the list.
    if (!failed && hasActiveFocus())
        setFocus(false);
    emit messageChanged();
    if (changed)
        emit contentChanged();
    _applyText();
    _applyMeta();
    _syncParts();
    _layout();
}

void ChatBubbleFrame::setMine(bool mine)
{
    if (mine == m_mine)
        return;
    m_mine = mine;
    emit mineChanged();
    _applyColors();
    _applyMeta();
    _syncParts();
    _layout();
}

void ChatBubbleFrame::setTail(bool tail)
{
    if (tail == m_tail)
        return;
    m_tail = tail;
    m_painter->setTail(tail);
    emit tailChanged();
    _layout();
}

void ChatBubbleFrame::setShowDay(bool showDay)
{
    if (showDay == m_showDay)
        return;
    m_showDay = showDay;
    emit showDayChanged();
    _syncParts();
    _layout();
}

void ChatBubbleFrame::setToken(const QVariant &token)
{
    m_token = token;
    emit tokenChanged();
    if (m_voicePart && m_voice)
        m_voicePart->setProperty("token", token);
}

void ChatBubbleFrame::setTexts(LObject *texts)
{
    // Set again when the language changes: the time is formatted again.
    const bool changed = texts != m_texts;
    m_texts = texts;
    if (changed)
        emit textsChanged();
    _applyMeta();
    _layout();
}

void ChatBubbleFrame::setTextItem(QQuickItem *text)
{
    if (text == m_text)
        return;
    if (m_text)
        m_text->disconnect(this);
    m_text = text;
    if (text) {
        text->setParentItem(m_painter);
        connect(text, &QQuickItem::implicitWidthChanged, this, &ChatBubbleFrame::_layout);
        connect(text, &QQuickItem::implicitHeightChanged, this, &ChatBubbleFrame::_layout);
    }
    emit textItemChanged();
    _applyText();
    _applyColors();
    _layout();
}

void ChatBubbleFrame::_applyText()
{
    if (!m_text)
        return;
    const TextProperties &p = TextProperties::of(m_text);
    if (const RowStyles *st = styles()) {
        p.font.write(m_text, st->titleFont);
        p.lineHeight.write(m_text, qreal(st->titleLine));
    }
    const ChatMessage *m = _message();
    p.text.write(m_text, m && !m_voice ? m->body() : QString());
    m_text->setVisible(!m_voice);
}

void ChatBubbleFrame::_applyColors()
{
    const AppColors &c = AppColorsBridge::instance()->colors();
    const QColor fill = m_mine ? c.bubbleMine : c.bubbleOther;
    m_painter->setColor(fill);
    // The light palette's peer bubble is the background's white: a hairline shows it.
    m_painter->setOutline(fill.rgba() == c.background.rgba() ? c.border : QColor(Qt::transparent));
    m_painter->setMine(m_mine);
    if (m_text)
        TextProperties::of(m_text).color.write(m_text, m_mine ? c.onBubbleMine : c.text);
}

void ChatBubbleFrame::_applyMeta()
{
    // Laid out once, when the bubble is complete and knows its message, font and texts.
    if (!isComponentComplete())
        return;
    m_meta->setVisible(!m_voice);
    m_meta->setContent(m_voice ? QVariant() : m_message, m_mine,
                       styles() ? styles()->subtitleFont : QFont(), m_texts);
}

void ChatBubbleFrame::_syncParts()
{
    // Made once the bubble is complete, so that a bubble whose properties are set one by
    // one makes only the parts its final message needs.
    if (!isComponentComplete())
        return;
    const ChatMessage *m = _message();

    if (m_showDay) {
        const QVariant time = m && m->createdAt() ? QVariant(*m->createdAt()) : QVariant();
        if (!m_pill) {
            m_pill = makePart(this, QStringLiteral("DayPill.qml"), this, {{QStringLiteral("time"), time}});
            if (m_pill)
                connect(m_pill, &QQuickItem::implicitHeightChanged, this, &ChatBubbleFrame::_layout);
        } else {
            m_pill->setProperty("time", time);
            m_pill->setVisible(true);
        }
    } else if (m_pill) {
        // A row that no longer opens a day has no pill at all (not a hidden one).
        m_pill->setParentItem(nullptr);
        m_pill->deleteLater();
        m_pill = nullptr;
    }

    if (m_voice) {
        const QVariantMap initial{{QStringLiteral("message"), m_message},
                                  {QStringLiteral("mine"), m_mine},
                                  {QStringLiteral("token"), m_token}};
        if (!m_voicePart) {
            m_voicePart = makePart(this, QStringLiteral("VoiceBubble.qml"), m_painter, initial);
            if (m_voicePart) {
                connect(m_voicePart, &QQuickItem::implicitWidthChanged, this, &ChatBubbleFrame::_layout);
                connect(m_voicePart, &QQuickItem::implicitHeightChanged, this, &ChatBubbleFrame::_layout);
            }
        } else {
            for (auto it = initial.begin(); it != initial.end(); ++it)
                m_voicePart->setProperty(it.key().toLatin1().constData(), it.value());
            m_voicePart->setVisible(true);
        }
    } else {
        hidePart(m_voicePart);
    }

    if (m_failed) {
        if (!m_retryPart) {
            m_retryPart = makePart(this, QStringLiteral("ChatRetryArea.qml"), this,
                                   {{QStringLiteral("bubble"), QVariant::fromValue<QObject *>(this)}});
            // Beneath the bubble.
            if (m_retryPart)
                m_retryPart->setZ(-1);
        } else
            m_retryPart->setVisible(true);
        // The row's ink (hover, press, the keyboard's ring) is the area's.
        setInkItem(m_retryPart ? m_retryPart->property("ink").value<QQuickItem *>() : nullptr);
    } else {
        hidePart(m_retryPart);
        setInkItem(nullptr);
    }
}

void ChatBubbleFrame::componentComplete()
{
    // The frame's own pass (styles, then layout) would lay the bubble out twice: the text
    // took its styles when it was set, and everything is laid out once below.
    m_completing = true;
    RowFrame::componentComplete();
    m_completing = false;
    _applyColors();
    _applyMeta();
    _syncParts();
    _layout();
}

void ChatBubbleFrame::_layout()
{
    if (!isComponentComplete() || m_layingOut)
        return;
    m_layingOut = true;
    const double padL = padLeft();
    const double padR = padRight();
    const double padT = padTop();
    // The widest the content may be.
    const double maxContent = std::max(0.0, width() - kFarMargin - padL - padR);
    double contentWidth = 0;
    double contentHeight = 0;
    bool sameLine = false;
    if (m_voice) {
        if (m_voicePart && m_voicePart->isVisible()) {
            contentWidth = m_voicePart->implicitWidth();
            contentHeight = m_voicePart->implicitHeight();
            m_voicePart->setPosition(QPointF(padL, padT));
        }
    } else if (m_text) {
        const double natural = m_text->implicitWidth();
        m_text->setWidth(std::min(natural, maxContent));
        const double textWidth = m_text->width();
        const double textHeight = m_text->height();
        const double metaWidth = m_meta->implicitWidth();
        const double metaHeight = m_meta->implicitHeight();
        // The time follows the text on its line when both fit, else it goes below, at the end.
        sameLine = TextProperties::of(m_text).lineCount.read(m_text).toInt() == 1
                   && natural + kTimeGap + metaWidth <= maxContent;
        contentWidth = sameLine ? natural + kTimeGap + metaWidth : std::max(textWidth, metaWidth);
        contentHeight = sameLine ? std::max(textHeight, metaHeight) : textHeight + metaHeight;
        m_text->setPosition(QPointF(padL, padT + (sameLine ? contentHeight - textHeight : 0)));
        m_meta->setPosition(QPointF(padL + contentWidth - metaWidth, padT + contentHeight - metaHeight));
    }
    const double pillHeight = m_pill ? m_pill->implicitHeight() : 0;
    m_pillHeight = pillHeight;
    if (m_pill) {
        m_pill->setPosition(QPointF(0, 0));
        m_pill->setSize(QSizeF(width(), pillHeight));
    }
    const QSizeF shape(contentWidth + padL + padR, contentHeight + padT + padBottom());
    m_painter->setSize(shape);
    m_painter->setPosition(QPointF(m_mine ? width() - shape.width() : 0, pillHeight));
    setImplicitHeight(pillHeight + shape.height() + (m_tail ? 6 : 2));
    if (m_retryPart) {
        m_retryPart->setPosition(QPointF(0, pillHeight));
        m_retryPart->setSize(QSizeF(width(), height() - pillHeight));
    }
    m_layingOut = false;
    if (sameLine != m_sameLine) {
        m_sameLine = sameLine;
        emit layoutChanged();
    }
}

} // namespace sovra
