// The 44-px icon button of the painted rows (write to a contact, close a session, ...): one
// painted item instead of a button with its ink, icon and tooltip items.
#pragma once

#include "core/widgets/inputs/ControlInput.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace sovra {

/// 44 by 44: the icon `iconName` (19) centred, in the icon buttons' colour or, with the
/// danger tone, the danger colour (muted while disabled), on the pressed or hovered tint
/// with rounded corners (6) as an icon button shows them, and the focus ring while the
/// keyboard's focus is on it. It takes the pointer, the focus and the keys as a button does
/// (ControlInput); `clicked` comes with a click, a press key's release and `press()` (the
/// accessible press action). With a `toolTip` the tooltip (core RowTip.qml, named
/// "rowIconTip") is made while the pointer is on it, and dropped after. With an `iconText`
/// (a Text the row's QML declares inside the button) the icon is shown by that Text, styled
/// and placed here, and the button draws nothing itself until it first shows a tint.
class RowIconButton : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName NOTIFY iconNameChanged)
    Q_PROPERTY(Tone tone READ tone WRITE setTone NOTIFY toneChanged)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip NOTIFY toolTipChanged)
    Q_PROPERTY(QQuickItem *iconText READ iconText WRITE setIconText NOTIFY iconTextChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY stateChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY stateChanged)
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY stateChanged)
public:
    enum class Tone { Normal, Danger };
    Q_ENUM(Tone)

    static constexpr double kSize = 44;
    static constexpr double kIcon = 19;

    explicit RowIconButton(QQuickItem *parent = nullptr);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name);
    Tone tone() const { return m_tone; }
    void setTone(Tone tone);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &text);
    QQuickItem *iconText() const { return m_iconText; }
    void setIconText(QQuickItem *text);
    bool pressed() const { return m_input.pressed; }
    bool hovered() const { return m_input.hovered; }
    bool visualFocus() const { return m_input.visualFocus; }

    /// The accessible press action: a click while enabled.
    Q_INVOKABLE void press();
    void paint(QPainter *painter) override;

signals:
    void clicked();
    void stateChanged();
    void iconNameChanged();
    void toneChanged();
    void toolTipChanged();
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
    QColor _iconColour() const;

    ControlInput m_input;
    QString m_iconName;
    Tone m_tone = Tone::Normal;
    QString m_toolTip;
    QPointer<QQuickItem> m_tip;
    QPointer<QQuickItem> m_iconText;
};

/// Draws the icon `name` at `size` pixels in `color` where an icon item of the box's size
/// (a Text centred both ways) draws it.
void paintRowIcon(QPainter *painter, const QString &name, int size, const QColor &color, const QRectF &box);

} // namespace sovra
