// The base of a mail list's entry: the day heading when the entry's row starts a day, and
// under it the row's swipe box; the entry is as high as both. Few rows start a day, so the
// heading (MailDayHeading.qml, with its `entry` set) is made from a component every entry
// shares, only for entries that show one, and kept hidden while a reused entry shows none.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class MailListEntryFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// The day heading (formatGroupLabel) when the row starts a day, else "".
    Q_PROPERTY(QString dayLabel READ dayLabel WRITE setDayLabel NOTIFY dayLabelChanged)
    /// The heading is the first of the list.
    Q_PROPERTY(bool firstDay READ firstDay WRITE setFirstDay NOTIFY firstDayChanged)
    /// What goes under the heading (the row's swipe box): placed under it, and the entry's
    /// height follows its height.
    Q_PROPERTY(QQuickItem *body READ body WRITE setBody NOTIFY bodyChanged)
public:
    explicit MailListEntryFrame(QQuickItem *parent = nullptr);

    QString dayLabel() const { return m_dayLabel; }
    void setDayLabel(const QString &label);
    bool firstDay() const { return m_firstDay; }
    void setFirstDay(bool first);
    QQuickItem *body() const { return m_body; }
    void setBody(QQuickItem *body);

signals:
    void dayLabelChanged();
    void firstDayChanged();
    void bodyChanged();

protected:
    void componentComplete() override;

private:
    void _syncHeading();
    void _layout();

    QString m_dayLabel;
    bool m_firstDay = false;
    QPointer<QQuickItem> m_body;
    QPointer<QQuickItem> m_headingItem;
    bool m_headingShown = false;
    QMetaObject::Connection m_bodyHeight;
};

} // namespace sovra
