// One file of a mail row as one item: the outline with the pointer's tint and the badge in
// the file type's colour are painted here, the badge's text and the name are Text items
// the row puts inside. Rows with files make two or three of these at a time, and a chip
// built of separate boxes and a tap area cost about as much as the rest of its row.
#pragma once

#include "MailRowRules.h"

#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// 168 by 44, outlined with the border colour, radius 8; the badge 32 by 32, radius 6, 6
/// from the left. While the file is being opened (`busy`) taps do nothing.
class MailFileChip : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    /// An Attachment.
    Q_PROPERTY(QVariant attachment READ attachment WRITE setAttachment NOTIFY attachmentChanged)
    /// "{folder id}:{uid}:{attachment id}".
    Q_PROPERTY(QString attachmentKey READ attachmentKey WRITE setAttachmentKey NOTIFY attachmentKeyChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    /// The attachment's name as sent, the badge's text and the name shown.
    Q_PROPERTY(QString fullName READ fullName NOTIFY attachmentChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY attachmentChanged)
    Q_PROPERTY(QString shownName READ shownName NOTIFY attachmentChanged)
    /// Enabled and not busy.
    Q_PROPERTY(bool tappable READ tappable NOTIFY tappableChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
public:
    explicit MailFileChip(QQuickItem *parent = nullptr);

    QVariant attachment() const { return m_attachment; }
    void setAttachment(const QVariant &attachment);
    QString attachmentKey() const { return m_key; }
    void setAttachmentKey(const QString &key);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    QString fullName() const { return m_fullName; }
    QString badge() const { return m_info.badge; }
    QString shownName() const { return m_info.name; }
    bool tappable() const { return isEnabled() && !m_busy; }
    bool pressed() const { return m_pressed; }

    void paint(QPainter *painter) override;

signals:
    void attachmentChanged();
    void attachmentKeyChanged();
    void busyChanged();
    void tappableChanged();
    void pressedChanged();
    void tapped();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;

private:
    void _tappableChanged();
    /// The spinner (MailChipSpinner.qml) shows while busy: made the first time.
    void _syncSpinner();
    void _setPressed(bool pressed);
    void _setHovered(bool hovered);

    QVariant m_attachment;
    QString m_fullName;
    AttachmentChipInfo m_info;
    QString m_key;
    bool m_busy = false;
    bool m_tappable = true;
    bool m_pressed = false;
    bool m_hovered = false;
    QPointer<QQuickItem> m_spinner;
};

class MailRowFrame;

/// A mail row's file chips side by side, 8 apart, then "+N" for the files beyond them
/// (MailMoreFiles.qml), centred on the chips' middle; as wide and high as they are. Each
/// chip is MailFileChipView.qml, made here with its `row` and `index` set and given its
/// attachment and key: a Repeater would make each through a delegate model, at about twice
/// the cost. Chips a reused row no longer shows are hidden.
class MailFileChipRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// The MailRowFrame whose chips these are.
    Q_PROPERTY(QQuickItem *row READ row WRITE setRow NOTIFY rowChanged)
public:
    explicit MailFileChipRow(QQuickItem *parent = nullptr);

    QQuickItem *row() const;
    void setRow(QQuickItem *row);

signals:
    void rowChanged();

protected:
    void componentComplete() override;

private:
    void _sync();
    void _layout();

    QPointer<MailRowFrame> m_row;
    QMetaObject::Connection m_rowInfo;
    QList<QPointer<MailFileChip>> m_chips;
    /// How many of m_chips the row shows.
    qsizetype m_shown = 0;
    QPointer<QQuickItem> m_more;
    bool m_moreShown = false;
};

} // namespace sovra
