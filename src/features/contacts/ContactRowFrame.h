// A contact of the address book as one item: the row's ink and divider, the avatar, the
// shared mark and the write button drawn and placed in C++, the tooltip of the mark and of
// the button made on the first hover only. The list makes a row for every contact that
// comes into view while the filter is typed, so every item and binding a row saves is paid
// back many times; only the two texts stay QML Texts (declared by ContactRow.qml), which
// this item styles and places.
#pragma once

#include "core/widgets/ControlInput.h"
#include "core/widgets/FollowedTextStyles.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QFocusEvent;
class QHoverEvent;
class QKeyEvent;
class QMouseEvent;

namespace sovra {

class MailRowAvatar;

/// What ContactRowStyles holds for the rows' texts, read once for every row and again after
/// it changes (the theme, the text size).
class ContactRowTextStyles : public FollowedTextStyles {
public:
    QFont titleFont, subtitleFont;
    QColor titleColor, subtitleColor;
    int titleLine = 0, subtitleLine = 0;

    /// The one set of values, read from `source` (the ContactRowStyles singleton).
    static ContactRowTextStyles &of(QObject *source);

protected:
    void read(const QObject *source) override;
};

/// The button that writes to the contact: 44 by 44, the pen icon (19) in the icon buttons'
/// colour, on the pressed or hovered tint with rounded corners (6) as an icon button shows
/// them.
class ContactWriteButton : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pressed READ pressed NOTIFY stateChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY stateChanged)
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY stateChanged)
public:
    static constexpr double kSize = 44;

    explicit ContactWriteButton(QQuickItem *parent = nullptr);
    bool pressed() const { return m_input.pressed; }
    bool hovered() const { return m_input.hovered; }
    bool visualFocus() const { return m_input.visualFocus; }
    void paint(QPainter *painter) override;

signals:
    void stateChanged();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _changed(bool changed);
    ControlInput m_input;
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
/// while it has the focus, asks to edit the contact, except for a shared one, whose row does
/// nothing on a tap, shows no ink and takes no focus (its write button still does). Focus
/// from the keyboard shows the focus ring round the row.
class ContactRowFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// The row (a ContactListRow); anything else shows an empty row.
    Q_PROPERTY(QVariant info READ info WRITE setInfo NOTIFY infoChanged)
    /// Kept by the company: marked, and not opened for editing.
    Q_PROPERTY(bool shared READ shared NOTIFY infoChanged)
    Q_PROPERTY(QString title READ title NOTIFY infoChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY infoChanged)
    Q_PROPERTY(QString email READ email NOTIFY infoChanged)
    /// The ContactRowStyles singleton: the texts' fonts, colours and line heights.
    Q_PROPERTY(QObject *styles READ styles WRITE setStyles NOTIFY stylesChanged)
    /// The Text items of the name and of the second line: given their font, colour, line
    /// height, text, width and place here, before they are first laid out.
    Q_PROPERTY(QQuickItem *titleText READ titleText WRITE setTitleText NOTIFY textsChanged)
    Q_PROPERTY(QQuickItem *subtitleText READ subtitleText WRITE setSubtitleText NOTIFY textsChanged)
    /// The write button, placed here.
    Q_PROPERTY(sovra::ContactWriteButton *writeButton READ writeButton WRITE setWriteButton NOTIFY writeButtonChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY stateChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY stateChanged)
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY stateChanged)
public:
    static constexpr double kAvatar = 48;
    static constexpr double kTextX = 16 + kAvatar + 12;

    explicit ContactRowFrame(QQuickItem *parent = nullptr);

    QVariant info() const { return m_info; }
    void setInfo(const QVariant &info);
    bool shared() const { return m_shared; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString email() const { return m_email; }
    QObject *styles() const { return m_styles; }
    void setStyles(QObject *styles);
    QQuickItem *titleText() const { return m_titleText; }
    void setTitleText(QQuickItem *text);
    QQuickItem *subtitleText() const { return m_subtitleText; }
    void setSubtitleText(QQuickItem *text);
    ContactWriteButton *writeButton() const { return m_writeButton; }
    void setWriteButton(ContactWriteButton *button);
    bool pressed() const { return m_input.pressed; }
    bool hovered() const { return m_input.hovered; }
    bool visualFocus() const { return m_input.visualFocus; }

    /// The ink over the row: pressed or focused, else hovered, else none (transparent); a
    /// shared row never shows any.
    QColor ink() const;

signals:
    void infoChanged();
    void stylesChanged();
    void textsChanged();
    void writeButtonChanged();
    void stateChanged();
    void editRequested();
    void writeRequested();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _changed(bool changed);
    void _applyTexts();
    void _syncMark();
    /// Shows the tooltip of the hovered part, or none.
    void _syncTip();
    void _layout();

    ControlInput m_input;
    QVariant m_info;
    bool m_shared = false;
    QString m_title;
    QString m_subtitle;
    QString m_email;
    QPointer<QObject> m_styles;
    QMetaObject::Connection m_stylesConnection;
    QPointer<QQuickItem> m_titleText;
    QPointer<QQuickItem> m_subtitleText;
    QPointer<ContactWriteButton> m_writeButton;

    MailRowAvatar *m_avatar;
    /// Shown only on a shared contact's row.
    ContactSharedMark *m_mark;
    QPointer<QQuickItem> m_tip;
    QQuickItem *m_tipTarget = nullptr;
    /// The focus ring, once the keyboard has first brought the focus here.
    QQuickItem *m_ring = nullptr;
    bool m_layingOut = false;
};

} // namespace sovra
