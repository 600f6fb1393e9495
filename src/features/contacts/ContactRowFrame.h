// A contact of the address book as one item on the core row frame (RowFrame: the ink, the
// divider, the focus ring and the input): the avatar and the shared mark drawn in C++, the
// texts and the write button declared by ContactRow.qml and placed here, the tooltip of
// the mark and of the button made on the first hover only. The list makes a row for every
// contact that comes into view while the filter is typed, so every item and binding a row
// saves is paid back many times.
#pragma once

#include "ContactsModel.h"

#include "core/widgets/rows/RowFrame.h"
#include "core/widgets/rows/RowIconButton.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class MailRowAvatar;

/// A row of the address book's list as QML declares it (`contactListRow`).
struct ContactListRowForeign {
    Q_GADGET
    QML_FOREIGN(sovra::ContactListRow)
    QML_VALUE_TYPE(contactListRow)
};

/// The building mark of a shared contact: the icon (16) in the muted colour, in the first
/// 16 of its 20 px, centred on its height; it knows when the pointer is on it.
class ContactSharedMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
public:
    explicit ContactSharedMark(QQuickItem *parent = nullptr);
    bool hovered() const { return m_hovered; }
    void paint(QPainter *painter) override;

signals:
    void hoveredChanged();

protected:
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;

private:
    void _setHovered(bool hovered);
    bool m_hovered = false;
};

/// The base of ContactRow: 72 high; the avatar (48) 16 from the left, the name (the address
/// when the name is empty) and below it the address with the role, 12 after the avatar; at
/// the right, 8 from the edge, the write button and, for a contact the company shares, the
/// building mark before it. A divider runs under the texts. A tap, or Space, Return or Enter
/// while it has the focus, asks to edit the contact, except for a shared one, whose row is
/// not interactive (no tap, ink or focus; its write button still takes them).
class ContactRowFrame : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    /// The row; a default one shows an empty row.
    Q_PROPERTY(sovra::ContactListRow info READ info WRITE setInfo NOTIFY infoChanged)
    /// Kept by the company: marked, and not opened for editing.
    Q_PROPERTY(bool shared READ shared NOTIFY infoChanged)
    Q_PROPERTY(QString title READ title NOTIFY infoChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY infoChanged)
    Q_PROPERTY(QString email READ email NOTIFY infoChanged)
    /// The Text items of the name and of the second line: given their font, colour, line
    /// height, text, width and place here, before they are first laid out.
    Q_PROPERTY(QQuickItem *titleText READ titleText WRITE setTitleText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *subtitleText READ subtitleText WRITE setSubtitleText NOTIFY partsChanged)
    /// The write button, placed here.
    Q_PROPERTY(sovra::RowIconButton *writeButton READ writeButton WRITE setWriteButton NOTIFY partsChanged)
public:
    static constexpr double kAvatar = 48;
    static constexpr double kTextX = 16 + kAvatar + 12;

    explicit ContactRowFrame(QQuickItem *parent = nullptr);

    ContactListRow info() const { return m_info; }
    void setInfo(const ContactListRow &info);
    bool shared() const { return m_info.shared(); }
    QString title() const { return m_info.title; }
    QString subtitle() const { return m_info.subtitle; }
    QString email() const { return m_info.email(); }
    QQuickItem *titleText() const { return m_titleText; }
    void setTitleText(QQuickItem *text);
    QQuickItem *subtitleText() const { return m_subtitleText; }
    void setSubtitleText(QQuickItem *text);
    RowIconButton *writeButton() const { return m_writeButton; }
    void setWriteButton(RowIconButton *button);

signals:
    void infoChanged();
    void partsChanged();
    void editRequested();
    void writeRequested();

protected:
    void layoutParts() override;
    void applyStyles() override;

private:
    void _setText(QPointer<QQuickItem> &part, QQuickItem *text);
    /// Shows the tooltip of the hovered part, or none.
    void _syncTip();

    ContactListRow m_info;
    QPointer<QQuickItem> m_titleText;
    QPointer<QQuickItem> m_subtitleText;
    QPointer<RowIconButton> m_writeButton;

    MailRowAvatar *m_avatar;
    /// Shown only on a shared contact's row.
    ContactSharedMark *m_mark;
    QPointer<QQuickItem> m_tip;
    QQuickItem *m_tipTarget = nullptr;
    bool m_layingOut = false;
};

} // namespace sovra
