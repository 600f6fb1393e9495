// A domain card of the dashboard on the core row frame (RowFrame: the input, the focus ring
// and the accessible press): the rounded card, the domain's name with the days left, its
// plan, and the disk and mailbox bars with their labels and values. A dashboard shows every
// domain of the company at once, so the card and its bars are scene-graph nodes cut from
// small images drawn once (no picture of the whole card is painted), and its texts are the
// plain Text items DomainCard.qml declares, styled and placed here without bindings. A card
// with a hosting service is a control (interactive); its ink stays in DomainCard.qml.
#pragma once

#include "ManagerDashboardModel.h"

#include "core/theme/AppColors.h"
#include "core/widgets/rows/RowFrame.h"

#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace sovra {

/// The domain cards' text styles, declared once by DomainCardStyles.qml: the title is the
/// domain's name, the subtitle the plan and the bars' labels and values; the days left have
/// a font of their own. The colours follow the card's palette and tones.
class DomainCardTextStyles : public RowStyles {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QFont daysFont MEMBER daysFont WRITE setDaysFont NOTIFY changed)
public:
    using RowStyles::RowStyles;
    QFont daysFont;
    void setDaysFont(const QFont &v) { set(daysFont, v); }
};

/// Its height follows from its width: 14 px above and below, 16 at the sides; the name
/// (16 px, bold) with the days left at its right on the same baseline and the plan under
/// them; 10 px; the disk bar; 10 px; the mailbox bar. A bar is its label and value on one
/// line and, 4 px under them, a 5 px rounded track filled to the ratio in the tone's colour.
/// The texts are the card's DomainCardText children named after their part ("cardName",
/// "cardDays", "cardPlan", "cardDiskLabel", "cardDiskValue", "cardMailLabel",
/// "cardMailValue"); an empty one is hidden. A tap, the press keys or `press()` on a card
/// with a hosting service report `tap`.
class DomainCardFace : public RowFrame {
    Q_OBJECT
    QML_ELEMENT
    /// The card; undefined (reset) shows an empty card.
    Q_PROPERTY(sovra::DomainCardRow info READ info WRITE setInfo RESET resetInfo NOTIFY infoChanged)
    /// The palette: AppColors.isDark.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    /// The bars' labels (I18n.l.dashDisk and I18n.l.dashMailboxes).
    Q_PROPERTY(QString diskLabel READ diskLabel WRITE setDiskLabel NOTIFY diskLabelChanged)
    Q_PROPERTY(QString mailLabel READ mailLabel WRITE setMailLabel NOTIFY mailLabelChanged)
    /// The card's radius, for the ink over it.
    Q_PROPERTY(double radius READ radius CONSTANT)
public:
    static constexpr double kRadius = 14;

    /// The card's texts, in the order they are made (and named: "cardName", ...).
    enum class Part { Name, Days, Plan, DiskLabel, DiskValue, MailLabel, MailValue, Count };

    explicit DomainCardFace(QQuickItem *parent = nullptr);

    DomainCardRow info() const { return m_card.value_or(DomainCardRow()); }
    void setInfo(const DomainCardRow &info);
    void resetInfo();
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QString diskLabel() const { return m_diskLabel; }
    void setDiskLabel(const QString &label);
    QString mailLabel() const { return m_mailLabel; }
    void setMailLabel(const QString &label);
    double radius() const { return kRadius; }

    /// The filled length of the disk (0) or mailbox (1) bar, for tests.
    Q_INVOKABLE double filledWidth(int bar) const;

signals:
    void infoChanged();
    void darkChanged();
    void diskLabelChanged();
    void mailLabelChanged();
    /// A click, the space bar, Return or Enter, or the accessible press on a card with a
    /// hosting service (the frame's `tapped`).
    void tap();

protected:
    void componentComplete() override;
    void layoutParts() override;
    /// The fonts and line heights from the styles (a DomainCardTextStyles).
    void applyStyles() override;
    /// The ink is DomainCard.qml's Ink: the frame draws none.
    QColor inkColor() const override { return Qt::transparent; }
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    void setCard(std::optional<DomainCardRow> card);
    void refont();
    QColor toneColor(DashTone tone) const;
    /// Styles, fills and places one text; an empty text is hidden.
    void place(Part part, const QString &value, const QFont &font, const QColor &color, double x, double y,
               double width);
    /// The top of the disk bar's line and of the mailbox bar's line.
    std::array<double, 2> barTops() const;

    std::optional<DomainCardRow> m_card;
    bool m_dark = false;
    QString m_diskLabel;
    QString m_mailLabel;
    bool m_completed = false;

    QFont m_titleFont;
    QFont m_daysFont;
    QFont m_smallFont;
    double m_titleLine = 0;
    double m_smallLine = 0;
    std::array<QPointer<QQuickItem>, size_t(Part::Count)> m_texts;
};

} // namespace sovra
