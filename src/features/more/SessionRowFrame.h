// A session of the security page as one item: the device's glyph, the close button and
// the place of the two texts worked out in C++, the close button's tooltip made on the
// hover that shows it. Only the two texts are QML Texts (declared by SessionRow.qml), which
// this item styles and places before they are first laid out; the page makes a row for
// every session, so every item and binding a row saves is saved many times.
#pragma once

#include "core/widgets/ControlInput.h"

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

class SessionListView;

/// The close button of a session: 44 by 44, the sign-out icon (19, its `iconText`) in the
/// danger colour (muted while disabled), on the pressed or hovered tint with rounded
/// corners (6) as an icon button shows them, and the focus ring while the keyboard's focus
/// is on it; without a tint it draws nothing itself. It takes the pointer, the focus and
/// the keys as a button does (ControlInput). Its tooltip is made while the pointer is on it.
class SessionCloseButton : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pressed READ pressed NOTIFY stateChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY stateChanged)
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY stateChanged)
    /// The Text item that shows the icon, styled and placed here.
    Q_PROPERTY(QQuickItem *iconText READ iconText WRITE setIconText NOTIFY iconTextChanged)
public:
    static constexpr double kSize = 44;
    static constexpr double kIcon = 19;

    explicit SessionCloseButton(QQuickItem *parent = nullptr);
    bool pressed() const { return m_input.pressed; }
    bool hovered() const { return m_input.hovered; }
    bool visualFocus() const { return m_input.visualFocus; }
    QQuickItem *iconText() const { return m_iconText; }
    void setIconText(QQuickItem *text);
    void paint(QPainter *painter) override;

signals:
    void stateChanged();
    void clicked();
    void iconTextChanged();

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
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void _changed(bool changed);
    void _syncTip();
    void _applyLook();

    ControlInput m_input;
    QPointer<QQuickItem> m_tip;
    QPointer<QQuickItem> m_iconText;
};

/// The base of SessionRow: the device's glyph (24; the accent colour on this device's row)
/// 16 from the left, the title and below it the second line 16 after the glyph, and the
/// close button 16 from the right on every row but this device's (disabled while the
/// session's close request runs). At least 56 high, 10 above and below the texts.
class SessionRowFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// The row (a SessionRow); anything else shows an empty row.
    Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY recordChanged)
    Q_PROPERTY(QString title READ title NOTIFY recordChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY recordChanged)
    /// The Text items of the device's glyph, of the title and of the second line.
    Q_PROPERTY(QQuickItem *glyphText READ glyphText WRITE setGlyphText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *titleText READ titleText WRITE setTitleText NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *subtitleText READ subtitleText WRITE setSubtitleText NOTIFY partsChanged)
    Q_PROPERTY(sovra::SessionCloseButton *closeButton READ closeButton WRITE setCloseButton NOTIFY partsChanged)
public:
    static constexpr double kPadding = 16;
    static constexpr double kGlyph = 24;

    explicit SessionRowFrame(QQuickItem *parent = nullptr);

    QVariant record() const { return m_record; }
    void setRecord(const QVariant &record);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QQuickItem *glyphText() const { return m_glyphText; }
    void setGlyphText(QQuickItem *text);
    QQuickItem *titleText() const { return m_titleText; }
    void setTitleText(QQuickItem *text);
    QQuickItem *subtitleText() const { return m_subtitleText; }
    void setSubtitleText(QQuickItem *text);
    SessionCloseButton *closeButton() const { return m_closeButton; }
    void setCloseButton(SessionCloseButton *button);
    /// The list whose text styles the row takes.
    void setStyles(SessionListView *list);

signals:
    void recordChanged();
    void partsChanged();
    /// The close button was clicked.
    void closeRequested();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void _applyTexts();
    void _applyGlyph();
    void _applyButton();
    void _layout();

    QVariant m_record;
    QString m_title;
    QString m_subtitle;
    QString m_icon;
    bool m_current = false;
    bool m_busy = false;
    QPointer<SessionListView> m_styles;
    QMetaObject::Connection m_stylesConnection;
    QPointer<QQuickItem> m_titleText;
    QPointer<QQuickItem> m_subtitleText;
    QPointer<SessionCloseButton> m_closeButton;
    QPointer<QQuickItem> m_glyphText;
    bool m_layingOut = false;
};

} // namespace sovra
