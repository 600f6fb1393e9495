// The rules and view models of the settings page's preference rows: the storage figures
// with their bar, and the undo-send delay with its panel. The appearance, language and
// notification rows use the shared ThemeSettingsModel, I18n and NotifySettingsModel.
#pragma once

#include "core/errors/ApiError.h"
#include "core/state/ActionResult.h"
#include "core/state/ViewModel.h"

#include <QCoroQmlTask>
#include <QJsonObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sovra {

class L;
struct AppColors;

/// A size in bytes as the storage row shows it, with the units of `l`'s language (English:
/// below 1024 "n B"; then whole "KB" and "MB", powers of 1024, rounded; from 1 GiB "GB"
/// with one decimal, a point in every language).
QString storageBytesText(qint64 bytes, const L &l);

/// How full the mailbox is, for the bar's colour: above 0.9 danger, above 0.75 warning,
/// else accent (both comparisons strict).
enum class StorageTone { accent, warning, danger };

/// The storage figures of the statistics' "quota" object.
struct StorageFigures {
    /// The statistics carry a "quota" object (else the row takes no space).
    bool present = false;
    /// Only the boolean true counts.
    bool unlimited = false;
    /// Whole bytes (the fraction dropped); missing or not a number counts as 0.
    qint64 used = 0;
    qint64 limit = 0;
    /// used / limit clamped to 0..1; 0 when unlimited or without a positive limit.
    double ratio = 0;
    StorageTone tone = StorageTone::accent;
    /// The right-hand figures: used alone when unlimited, else "used / limit".
    QString text;
};
StorageFigures storageFigures(const QJsonObject &stats, const L &l);

/// The bar's colour of a tone in `palette`.
QColor storageToneColor(StorageTone tone, const AppColors &palette);

/// The undo-send delays the panel offers, in order.
QList<int> undoSendChoices();
/// The text of a delay: "Off" below 1 second, else the counted seconds.
QString undoSendLabel(const L &l, int seconds);

/// The storage row (QML `StorageRowModel`) over `statsProvider`.
class StorageRowModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Shown shown READ shown NOTIFY changed)
    /// The failure's text (the ApiError's message, else "unavailable") while Failed.
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString figures READ figures NOTIFY changed)
    /// Figures shows a bar (not unlimited).
    Q_PROPERTY(bool hasBar READ hasBar NOTIFY changed)
    Q_PROPERTY(double ratio READ ratio NOTIFY changed)
    Q_PROPERTY(Tone tone READ tone NOTIFY changed)
public:
    /// Hidden: the statistics carry no quota (the row takes no space).
    enum Shown { Checking, Failed, Figures, Hidden };
    Q_ENUM(Shown)
    enum Tone { Accent, Warning, Danger };
    Q_ENUM(Tone)

    explicit StorageRowModel(QObject *parent = nullptr) : StorageRowModel(state::Container::app(), parent) {}
    explicit StorageRowModel(state::Container &container, QObject *parent = nullptr)
        : StorageRowModel(&container, parent) {}

    Shown shown() const { return m_shown; }
    QString failureText() const { return m_failure; }
    QString figures() const { return m_figures.text; }
    bool hasBar() const { return m_shown == Figures && !m_figures.unlimited; }
    double ratio() const { return m_figures.ratio; }
    Tone tone() const { return Tone(int(m_figures.tone)); }

signals:
    void changed();

private:
    StorageRowModel(state::Container *container, QObject *parent);
    void sync();

    state::Container *m_container = nullptr;
    Shown m_shown = Checking;
    QString m_failure;
    StorageFigures m_figures;
};

/// The undo-send row and its panel (QML `UndoSendRowModel`) over `undoSendSecondsProvider`.
/// The panel belongs to the identity it was opened under: a choice made after a change of
/// identity sends nothing, and a save's answer that arrives after one shows nothing.
class UndoSendRowModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The delay is known (the row shows it and opens its panel).
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(int seconds READ seconds NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    /// The panel's delays in order.
    Q_PROPERTY(QList<int> choices READ choices CONSTANT)
public:
    explicit UndoSendRowModel(QObject *parent = nullptr) : UndoSendRowModel(state::Container::app(), parent) {}
    explicit UndoSendRowModel(state::Container &container, QObject *parent = nullptr)
        : UndoSendRowModel(&container, parent) {}

    bool loaded() const { return m_seconds.has_value(); }
    int seconds() const { return m_seconds.value_or(0); }
    QString label() const;
    QList<int> choices() const { return undoSendChoices(); }
    /// The text of a delay in the interface language.
    Q_INVOKABLE QString labelOf(int seconds) const;

    /// The panel opens: its choice will belong to the identity active now.
    Q_INVOKABLE void panelOpened();
    /// The panel's choice: the same delay, or a change of identity since the panel opened,
    /// sends nothing; otherwise the delay shows at once and is saved; a failed save puts the
    /// old one back and shows the failure (the ApiError's message, else "not saved").
    Q_INVOKABLE QCoro::QmlTask choose(int seconds);
    QCoro::Task<ActionResult> chooseNow(int seconds);

signals:
    void changed();

private:
    UndoSendRowModel(state::Container *container, QObject *parent);
    void sync();

    state::Container *m_container = nullptr;
    std::optional<int> m_seconds;
    std::optional<qint64> m_panelKey;
};

} // namespace sovra
