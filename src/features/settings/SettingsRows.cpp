/*
 * Holds the rules and view models behind the settings page's storage and undo-send rows. Free
 * functions turn the statistics' quota object into figures, a bar ratio and a tone, and turn
 * delays into labels. Both view models follow their providers and the language provider, recompute
 * their state on each change and emit changed. UndoSendRowModel::chooseNow saves a new delay
 * through the provider's controller and ties the panel to the session key read when it opened, so
 * a choice or an answer under another identity is dropped. A failure is shown through the snack
 * host and returned as an ActionResult.
 */
#include "SettingsRows.h"

#include "core/i18n/LocaleProviders.h"
#include "core/theme/AppColors.h"
#include "core/widgets/states/SnackHost.h"
#include "features/scheduled/UndoSend.h"
#include "core/auth/ProfileProviders.h"
#include "core/auth/AuthController.h"

#include "L.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace sovra {

namespace {

/// A JSON number as whole bytes (the fraction dropped); anything else 0.
qint64 wholeBytes(const QJsonValue &value)
{
    // Only JSON numbers count. Strings, null and booleans give 0.
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return 0;
    // The clamp keeps the value within qint64's range of about ±9.22e18 before conversion, and
    // trunc drops the fraction toward zero: 1536.9 gives 1536 and -2.5 gives -2.
    return qint64(std::trunc(std::clamp(d, -9.0e18, 9.0e18)));
}

std::optional<ApiError> apiErrorOf(std::exception_ptr error)
{
    try {
        // Rethrowing is the only way to see which type an exception_ptr holds. Any other type
        // gives nullopt.
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

void showSnack(state::Container *container, const QString &text, const QString &key)
{
    if (!container)
        return;
    const std::shared_ptr<SnackHost> host = container->read(snackHostProvider);
    // Hides the snack now showing, so the new message replaces it rather than waiting behind it.
    host->hide();
    SnackRequest request;
    request.text = text;
    request.key = key;
    host->show(std::move(request));
}

} // namespace

QString storageBytesText(qint64 n, const L &l)
{
    constexpr double kib = 1024.0;
    constexpr double mib = kib * 1024;
    constexpr double gib = mib * 1024;
    // For example, 1023 stays in bytes, and 1536 is 1.5 KiB, which llround shows as 2 KB. Just
    // under 1 MiB, 1048575 rounds to 1024 KB.
    if (n < 1024)
        return l.storageBytes(QString::number(n));
    if (n < qint64(mib))
        return l.storageKb(QString::number(std::llround(double(n) / kib)));
    if (n < qint64(gib))
        return l.storageMb(QString::number(std::llround(double(n) / mib)));
    // QString::number never uses a locale's separator.
    return l.storageGb(QString::number(double(n) / gib, 'f', 1));
}

StorageFigures storageFigures(const QJsonObject &stats, const L &l)
{
    StorageFigures f;
    const QJsonValue quota = stats.value(QStringLiteral("quota"));
    if (!quota.isObject())
        return f;
    const QJsonObject q = quota.toObject();
    f.present = true;
    f.unlimited = q.value(QStringLiteral("is_unlimited")) == QJsonValue(true);
    f.used = wholeBytes(q.value(QStringLiteral("used_bytes")));
    f.limit = wholeBytes(q.value(QStringLiteral("limit_bytes")));
    // The ratio uses the raw doubles rather than the truncated bytes, and skips non-finite values.
    const double used = q.value(QStringLiteral("used_bytes")).isDouble() ? q.value(QStringLiteral("used_bytes")).toDouble() : 0;
    const double limit = q.value(QStringLiteral("limit_bytes")).isDouble() ? q.value(QStringLiteral("limit_bytes")).toDouble() : 0;
    // For example, 800 used of 1000 gives 0.8, which is the warning tone. Usage above the limit is
    // clamped to 1.
    if (!f.unlimited && limit > 0 && std::isfinite(used) && std::isfinite(limit))
        f.ratio = std::clamp(used / limit, 0.0, 1.0);
    // An unlimited quota, or one without a positive limit, keeps ratio 0 and so the accent tone.
    f.tone = f.ratio > 0.9 ? StorageTone::danger : f.ratio > 0.75 ? StorageTone::warning : StorageTone::accent;
    f.text = f.unlimited ? storageBytesText(f.used, l)
                         : storageBytesText(f.used, l) + QStringLiteral(" / ") + storageBytesText(f.limit, l);
    return f;
}

QColor storageToneColor(StorageTone tone, const AppColors &palette)
{
    switch (tone) {
    case StorageTone::danger:
        return palette.danger;
    case StorageTone::warning:
        return palette.warning;
    case StorageTone::accent:
        break;
    }
    return palette.accent;
}

QList<int> undoSendChoices()
{
    return {0, 5, 10, 20, 30};
}

QString undoSendLabel(const L &l, int seconds)
{
    // Zero and negative delays both read as off.
    return seconds < 1 ? l.settingsOff() : l.undoSendSeconds(seconds);
}

// ---- the storage row -----------------------------------------------------------------------

StorageRowModel::StorageRowModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    if (!m_container)
        return;
    // A language change also recomputes the figures, since their units come from L.
    follow(statsProvider, [this] { sync(); });
    follow(lProvider, [this] { sync(); });
    sync();
}

void StorageRowModel::sync()
{
    const state::AsyncValue<QJsonObject> stats = state::currentValue(*m_container, statsProvider);
    const std::shared_ptr<const L> l = m_container->read(lProvider);
    // Resetting first keeps old figures or an old failure from carrying over into a loading or
    // failed state.
    m_figures = {};
    m_failure.clear();
    if (stats.isLoading) {
        m_shown = Checking;
    } else if (stats.error) {
        m_shown = Failed;
        const std::optional<ApiError> e = apiErrorOf(stats.error);
        m_failure = e ? e->message() : l->settingsStorageUnavailable();
    } else {
        // A missing value becomes an empty object, which has no quota and so hides the row.
        m_figures = storageFigures(stats.value.value_or(QJsonObject()), *l);
        m_shown = m_figures.present ? Figures : Hidden;
    }
    emit changed();
}

// ---- the undo-send row ---------------------------------------------------------------------

UndoSendRowModel::UndoSendRowModel(state::Container *container, QObject *parent)
    : state::ViewModel(container, parent), m_container(container)
{
    if (!m_container)
        return;
    follow(undoSendSecondsProvider, [this] { sync(); });
    // Labels are built when read, so a language change only needs to signal. The delay itself
    // stays the same.
    follow(lProvider, [this] { emit changed(); });
    sync();
}

void UndoSendRowModel::sync()
{
    const state::AsyncValue<int> value = current(undoSendSecondsProvider);
    std::optional<int> next;
    // While loading or after a failure the delay is unknown, so loaded is false.
    if (!value.isLoading && !value.error && value.value)
        next = *value.value;
    // Emits nothing when the known delay has not changed.
    if (next == m_seconds)
        return;
    m_seconds = next;
    emit changed();
}

QString UndoSendRowModel::label() const
{
    return m_seconds ? labelOf(*m_seconds) : QString();
}

QString UndoSendRowModel::labelOf(int seconds) const
{
    if (!m_container)
        return QString();
    return undoSendLabel(*m_container->read(lProvider), seconds);
}

void UndoSendRowModel::panelOpened()
{
    // The key recorded here is what chooseNow compares against.
    if (m_container)
        m_panelKey = m_container->read(sessionKeyProvider);
}

QCoro::QmlTask UndoSendRowModel::choose(int seconds)
{
    return toQmlTask(chooseNow(seconds), this);
}

QCoro::Task<ActionResult> UndoSendRowModel::chooseNow(int seconds)
{
    // Held as QPointers because the coroutine may resume after the model or the container is gone.
    QPointer<state::Container> container = m_container;
    QPointer<UndoSendRowModel> self = this;
    // An unknown delay or the same delay sends nothing and counts as success.
    if (!container || !m_seconds || seconds == *m_seconds)
        co_return ActionResult::success();
    const qint64 key = container->read(sessionKeyProvider);
    // A panel opened under another identity sends nothing. If panelOpened was never called, there
    // is no such check.
    if (m_panelKey && *m_panelKey != key)
        co_return ActionResult::success();
    // The key is used up, so a later choice made without reopening the panel is not checked
    // against an identity.
    m_panelKey.reset();
    const std::shared_ptr<const L> texts = container->read(lProvider);
    const std::shared_ptr<UndoSendSettingController> controller = container->notifier(undoSendSecondsProvider);
    std::optional<QString> failure;
    std::optional<ApiError> error;
    try {
        co_await controller->set(seconds);
    } catch (const ApiError &e) {
        error = e;
        failure = e.message();
    } catch (...) {
        failure = texts->settingsNotSaved();
    }
    // Another identity's page shows nothing of this save.
    if (!container || container->read(sessionKeyProvider) != key || !failure)
        co_return ActionResult::success();
    // The snack needs the model to still exist, but the failure is returned either way.
    if (self)
        showSnack(container, *failure, QStringLiteral("undoSend"));
    // A failure that was not an ApiError becomes an unknown-kind ApiError carrying the generic
    // "not saved" text.
    co_return ActionResult::failure(error.value_or(ApiError(ApiErrorKind::unknown, *failure)));
}

} // namespace sovra
