// The one base of the painted rows of lists (contacts, sessions, settings, mail, chat,
// cards, table rows): geometry, the row's ink and divider, the focus ring and one input
// part, so a row item only places and styles what its .qml file declares.
//
// API in short:
// - A row's .qml file has a RowFrame subclass as its root and declares every text and
//   button of the row (plain Text items without bindings, RowIconButton for the 44-px icon
//   buttons) and hands them to the subclass through typed item properties; the subclass
//   writes their texts, fonts and colours (`applyText`, `applyIcon`) and places them in
//   `layoutParts()`. Only small glyphs (an avatar, a mark, a pill) are painted by C++.
// - `styles` is a RowStyles object (or a subclass with more typed members) that a feature's
//   styles singleton .qml declares as its root: `RowStyles { titleFont: ...; titleLine: ... }`.
//   The frame calls `applyStyles()` when it is set and whenever one of its values changes.
// - Input: with `interactive` the row takes the left button, hover, Tab focus and Space,
//   Return or Enter (ControlInput: a click comes with the release); every such click and
//   `press()` (the QML of a row calls it from `Accessible.onPressAction`) emits `tapped`.
//   A row that is not interactive takes none of them and shows no ink. A press of the
//   pointer hides the keyboard's focus ring until a press key is used again. A row that is
//   not `focusable` (a row of a list that keeps the focus and the keys itself) takes the
//   pointer, hover and `press()` as any other but neither the focus nor a key.
// - The pointer's other gestures, each taken only while its signal has a receiver: a right
//   click emits `contextRequested`; a left press held inside for the platform's
//   press-and-hold interval emits `held`, and no click follows a held press (left or
//   right). A subclass whose parts answer a click differently (a part that selects)
//   overrides `pointerTap()`, which emits `tapped` by default.
// - Look: the ink (pressed or keyboard-focused, else hovered, else none) over `inkRect()`,
//   the divider (`dividerInset` >= 0: from there to the right edge, 0.5 high, at the
//   bottom) and the focus ring (`focusRadius`, over `focusRect()`: by default the ink's
//   rect) while the keyboard's focus is on the row. A
//   row whose ink is a declared `Ink` item hands it over as `inkItem`: the frame then gives
//   it the state (hovered, pressed, focused, enabled) and draws neither ink nor ring itself.
// - Subclasses override `layoutParts()` (size changed, made, styles changed), `applyStyles()`,
//   `inputChanged()` (after any change of pressed, hovered or visualFocus), and may override
//   `inkColor()`, `inkRect()`, `focusRect()` (calling `placeFocusRing()` when it moves),
//   `pointerTap()` and `contains()` (the part that takes the pointer).
#pragma once

#include "core/widgets/inputs/ControlInput.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// The typed text styles of a kind of row, declared once in QML (a feature's styles
/// singleton has this type as its root) and read by the rows as members. Every value tells
/// its change through `changed`. A kind of row with more texts derives its own type.
class RowStyles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QFont titleFont MEMBER titleFont WRITE setTitleFont NOTIFY changed)
    Q_PROPERTY(QColor titleColor MEMBER titleColor WRITE setTitleColor NOTIFY changed)
    Q_PROPERTY(int titleLine MEMBER titleLine WRITE setTitleLine NOTIFY changed)
    Q_PROPERTY(QFont selectedTitleFont MEMBER selectedTitleFont WRITE setSelectedTitleFont NOTIFY changed)
    Q_PROPERTY(int selectedTitleLine MEMBER selectedTitleLine WRITE setSelectedTitleLine NOTIFY changed)
    Q_PROPERTY(QFont subtitleFont MEMBER subtitleFont WRITE setSubtitleFont NOTIFY changed)
    Q_PROPERTY(QColor subtitleColor MEMBER subtitleColor WRITE setSubtitleColor NOTIFY changed)
    Q_PROPERTY(int subtitleLine MEMBER subtitleLine WRITE setSubtitleLine NOTIFY changed)
public:
    using QObject::QObject;

    QFont titleFont, selectedTitleFont, subtitleFont;
    QColor titleColor, subtitleColor;
    /// Line heights in pixels (a Text's fixed line height).
    int titleLine = 0, selectedTitleLine = 0, subtitleLine = 0;

    void setTitleFont(const QFont &v) { set(titleFont, v); }
    void setTitleColor(const QColor &v) { set(titleColor, v); }
    void setTitleLine(int v) { set(titleLine, v); }
    void setSelectedTitleFont(const QFont &v) { set(selectedTitleFont, v); }
    void setSelectedTitleLine(int v) { set(selectedTitleLine, v); }
    void setSubtitleFont(const QFont &v) { set(subtitleFont, v); }
    void setSubtitleColor(const QColor &v) { set(subtitleColor, v); }
    void setSubtitleLine(int v) { set(subtitleLine, v); }

signals:
    void changed();

protected:
    /// For a subclass's setters: stores `value` and tells the change.
    template<class T>
    void set(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        emit changed();
    }
};

class RowFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// Takes the pointer, hover, Tab focus and the press keys, and shows ink (default true).
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    /// Takes the focus on a press, is a Tab stop and takes the press keys (default true);
    /// off: the keys go on to the items around it.
    Q_PROPERTY(bool focusable READ focusable WRITE setFocusable NOTIFY focusableChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY stateChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY stateChanged)
    /// The keyboard brought the focus here (or was used since): the ring shows.
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY stateChanged)
    Q_PROPERTY(sovra::RowStyles *styles READ styles WRITE setStyles NOTIFY stylesChanged)
    /// Where the divider starts; below 0 (the default): no divider.
    Q_PROPERTY(qreal dividerInset READ dividerInset WRITE setDividerInset NOTIFY dividerInsetChanged)
    /// The corners of the focus ring.
    Q_PROPERTY(qreal focusRadius READ focusRadius WRITE setFocusRadius NOTIFY focusRadiusChanged)
    /// A declared Ink item that shows the state in place of the drawn ink and ring.
    Q_PROPERTY(QQuickItem *inkItem READ inkItem WRITE setInkItem NOTIFY inkItemChanged)
public:
    explicit RowFrame(QQuickItem *parent = nullptr);

    bool interactive() const { return m_input.interactive(); }
    void setInteractive(bool interactive);
    bool focusable() const { return m_input.focusable(); }
    void setFocusable(bool focusable);
    bool pressed() const { return m_input.pressed; }
    bool hovered() const { return m_input.hovered; }
    bool visualFocus() const { return m_input.visualFocus; }
    RowStyles *styles() const { return m_styles; }
    void setStyles(RowStyles *styles);
    qreal dividerInset() const { return m_dividerInset; }
    void setDividerInset(qreal inset);
    qreal focusRadius() const { return m_focusRadius; }
    void setFocusRadius(qreal radius);
    QQuickItem *inkItem() const { return m_inkItem; }
    void setInkItem(QQuickItem *item);

    /// The accessible press action: a tap, when the row is interactive.
    Q_INVOKABLE void press();

    /// Writes a Text item's font, colour, fixed line height (0: left as it is) and text,
    /// each only when it differs.
    static void applyText(QQuickItem *text, const QFont &font, const QColor &color, int line, const QString &value);
    /// Shows the icon `name` at `size` pixels in `color` in a Text item, as an icon item does.
    static void applyIcon(QQuickItem *text, const QString &name, int size, const QColor &color);

signals:
    /// A click, a press key's release or the accessible press action on an interactive row.
    void tapped();
    /// A right click (pressed and released inside, not held) at `position`, while the
    /// signal has a receiver.
    void contextRequested(QPointF position);
    /// The left button held inside since its press at `position` for the press-and-hold
    /// interval, while the signal has a receiver: no click follows.
    void held(QPointF position);
    void stateChanged();
    void interactiveChanged();
    void focusableChanged();
    void stylesChanged();
    void dividerInsetChanged();
    void focusRadiusChanged();
    void inkItemChanged();

protected:
    /// Places the declared parts: after a change of size, once made and after new styles.
    virtual void layoutParts() {}
    /// Writes the styles' values into the declared parts (`styles()` may be null).
    virtual void applyStyles() {}
    /// After any change of `pressed`, `hovered` or `visualFocus`.
    virtual void inputChanged() {}
    /// The ink's colour: the pressed colour while pressed or focused by the keyboard, the
    /// hover colour while hovered, else transparent (always on a row not interactive).
    virtual QColor inkColor() const;
    virtual QRectF inkRect() const { return boundingRect(); }
    /// Where the focus ring is drawn: the ink's rect unless a row rings a part of itself.
    virtual QRectF focusRect() const { return inkRect(); }
    /// Places the focus ring again over `focusRect()`, for a row whose focus rect moved.
    void placeFocusRing();
    /// A click of the left button at `position`: emits `tapped`.
    virtual void pointerTap(const QPointF &position);

    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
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
    void timerEvent(QTimerEvent *event) override;

private:
    void _changed(bool changed);
    void _applyInk();

    ControlInput m_input;
    QPointer<RowStyles> m_styles;
    QPointer<QQuickItem> m_inkItem;
    qreal m_dividerInset = -1;
    qreal m_focusRadius = 0;
    /// The focus ring, made the first time the keyboard brings the focus here.
    QQuickItem *m_ring = nullptr;
};

} // namespace sovra
