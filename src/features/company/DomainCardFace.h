// A domain card of the dashboard: the rounded card, the domain's name with the days left,
// its plan, and the disk and mailbox bars with their labels and values. A dashboard shows
// every domain of the company at once, so the card is one item: its card and bars are
// scene-graph nodes cut from small images drawn once (no picture of the whole card is
// painted), its texts plain Text items that it styles and places without bindings. A card
// with a hosting service is a control: it takes the pointer, the focus and the keys
// (ControlInput) and draws the keyboard's focus ring; its ink stays in DomainCard.qml.
#pragma once

#include "ManagerDashboardModel.h"

#include "core/theme/AppColors.h"
#include "core/widgets/ControlInput.h"

#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace sovra {

/// Its height follows from its width: 14 px above and below, 16 at the sides; the name
/// (16 px, bold) with the days left at its right on the same baseline and the plan under
/// them; 10 px; the disk bar; 10 px; the mailbox bar. A bar is its label and value on one
/// line and, 4 px under them, a 5 px rounded track filled to the ratio in the tone's colour.
class DomainCardFace : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// The card (a DomainCardRow); anything else shows an empty card.
    Q_PROPERTY(QVariant info READ info WRITE setInfo NOTIFY infoChanged)
    /// The palette: AppColors.isDark.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    /// The text scale in effect (ThemeEnv.textScale).
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    /// The bars' labels (I18n.l.dashDisk and I18n.l.dashMailboxes).
    Q_PROPERTY(QString diskLabel READ diskLabel WRITE setDiskLabel NOTIFY diskLabelChanged)
    Q_PROPERTY(QString mailLabel READ mailLabel WRITE setMailLabel NOTIFY mailLabelChanged)
    /// The card's radius, for the ink over it.
    Q_PROPERTY(double radius READ radius CONSTANT)
    /// The state of the control the card is (a card without a hosting service is none).
    Q_PROPERTY(bool pressed READ pressed NOTIFY stateChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY stateChanged)
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY stateChanged)
public:
    static constexpr double kRadius = 14;

    /// The card's texts, in the order they are made (and named: "cardName", ...).
    enum class Part { Name, Days, Plan, DiskLabel, DiskValue, MailLabel, MailValue, Count };

    explicit DomainCardFace(QQuickItem *parent = nullptr);

    QVariant info() const { return m_info; }
    void setInfo(const QVariant &info);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    double textScale() const { return m_textScale; }
    void setTextScale(double scale);
    QString diskLabel() const { return m_diskLabel; }
    void setDiskLabel(const QString &label);
    QString mailLabel() const { return m_mailLabel; }
    void setMailLabel(const QString &label);
    double radius() const { return kRadius; }
    bool pressed() const { return m_input.pressed; }
    bool hovered() const { return m_input.hovered; }
    bool visualFocus() const { return m_input.visualFocus; }

    /// The filled length of the disk (0) or mailbox (1) bar, for tests.
    Q_INVOKABLE double filledWidth(int bar) const;

signals:
    void infoChanged();
    void darkChanged();
    void textScaleChanged();
    void diskLabelChanged();
    void mailLabelChanged();
    void stateChanged();
    /// A click, the space bar, Return or Enter on a card with a hosting service.
    void tap();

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
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    void changed(bool changed);
    void refont();
    QColor toneColor(DashTone tone) const;
    QQuickItem *text(Part part);
    /// Styles, fills and places one text; an empty text is hidden.
    void place(Part part, const QString &value, const QFont &font, const QColor &color, double x, double y,
               double width);
    /// The top of the disk bar's line and of the mailbox bar's line.
    std::array<double, 2> barTops() const;

    QVariant m_info;
    std::optional<DomainCardRow> m_card;
    bool m_dark = false;
    double m_textScale = 1;
    QString m_diskLabel;
    QString m_mailLabel;
    bool m_completed = false;
    ControlInput m_input;

    QFont m_titleFont;
    QFont m_daysFont;
    QFont m_smallFont;
    double m_titleLine = 0;
    double m_smallLine = 0;
    std::array<QPointer<QQuickItem>, size_t(Part::Count)> m_texts;
};

} // namespace sovra
