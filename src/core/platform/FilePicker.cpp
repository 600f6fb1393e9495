/*
 * Shows Qt's QML FileDialog from C++ and waits for it as a coroutine. showOpenDialog builds the
 * dialog from inline QML and hangs it under the asking view's window. A DialogWaiter turns its
 * accepted and rejected signals into one finished signal that the coroutine awaits. The picker and
 * the QML singleton both go through it, and the singleton wraps each outcome or thrown error in an
 * ActionResult.
 */
#include "FilePicker.h"

#include "L.h"
#include "core/errors/ApiError.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/ActionResult.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QVariant>

#include <QCoroSignal>

#include <stdexcept>

namespace sovra {

namespace {

// Turns the dialog's QML signals into one C++ signal with the outcome.
class DialogWaiter : public QObject {
    Q_OBJECT
public:
    // Set before finished is emitted, so the awaiting coroutine reads it after resuming.
    bool accepted = false;
public slots:
    void onAccepted()
    {
        accepted = true;
        emit finished();
    }
    void onRejected() { emit finished(); }
signals:
    void finished();
};

class SystemFilePicker final : public FilePicker {
public:
    QCoro::Task<std::optional<QStringList>> pickFiles(QObject *context) override
    {
        co_return co_await showOpenDialog(context, {});
    }
};

} // namespace

QCoro::Task<std::optional<QStringList>> showOpenDialog(QObject *context, OpenDialogOptions options)
{
    // A context outside any QML engine, or no context at all, cannot host the dialog.
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        throw std::runtime_error("no QML engine to show a file dialog in");
    QQmlComponent component(engine);
    component.setData(options.several ? "import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.OpenFiles }"
                                      : "import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.OpenFile }",
                      QUrl());
    QObject *parent = context;
    // A view with a window gives the dialog that window as its parent, so it shows over it; any
    // other context object stays the parent.
    if (auto *item = qobject_cast<QQuickItem *>(context); item && item->window())
        parent = item->window();
    // The dialog is made in the view's QML context. The QPointer turns null if the parent goes
    // while the dialog is open, and each later use checks for that.
    QPointer<QObject> dialog = component.create(qmlContext(context));
    if (!dialog)
        throw std::runtime_error("the file dialog could not be made");
    dialog->setParent(parent);
    if (!options.nameFilters.isEmpty())
        dialog->setProperty("nameFilters", options.nameFilters);
    if (options.folder.isValid())
        dialog->setProperty("currentFolder", options.folder);
    // Held by the coroutine frame, so the waiter outlives the await.
    auto waiter = std::make_shared<DialogWaiter>();
    QObject::connect(dialog, SIGNAL(accepted()), waiter.get(), SLOT(onAccepted()));
    QObject::connect(dialog, SIGNAL(rejected()), waiter.get(), SLOT(onRejected()));
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(waiter.get(), &DialogWaiter::finished);
    std::optional<QStringList> out;
    // Accepted with the dialog already gone gives none, like a cancel. Non-local URLs are dropped,
    // so an accepted dialog can give an empty list.
    if (waiter->accepted && dialog) {
        QStringList paths;
        for (const QUrl &url : dialog->property("selectedFiles").value<QList<QUrl>>())
            if (!url.toLocalFile().isEmpty())
                paths << url.toLocalFile();
        out = paths;
    }
    if (dialog)
        dialog->deleteLater();
    co_return out;
}

QCoro::Task<std::optional<QString>> FilePicker::pickFile(QObject *context, QStringList nameFilters)
{
    OpenDialogOptions options;
    options.several = false;
    options.nameFilters = std::move(nameFilters);
    const std::optional<QStringList> paths = co_await showOpenDialog(context, std::move(options));
    // An empty list counts as cancelled too.
    if (!paths || paths->isEmpty())
        co_return std::nullopt;
    co_return paths->first();
}

std::shared_ptr<FilePicker> makeSystemFilePicker()
{
    return std::make_shared<SystemFilePicker>();
}

const state::Provider<std::shared_ptr<FilePicker>> filePickerProvider(
    QStringLiteral("filePickerProvider"), [](state::Ref) { return makeSystemFilePicker(); });

QCoro::QmlTask FilePickingQml::pick(QObject *context)
{
    // The lambda is called at once, and its arguments live in the coroutine frame, where captures
    // would not outlast the temporary lambda. If the view goes first, context.data() is null,
    // showOpenDialog throws, and the result is a failure.
    return toQmlTask([](QPointer<QObject> context) -> QCoro::Task<ActionResult> {
        state::Container *c = state::Container::app();
        if (!c)
            co_return ActionResult::failure(ApiError(ApiErrorKind::unknown, QStringLiteral("no container")));
        const std::shared_ptr<const L> texts = c->read(lProvider);
        // The exception is kept and turned into the failure after the try block, using the texts
        // read beforehand.
        std::exception_ptr failure;
        try {
            std::shared_ptr<FilePicker> picker = c->read(filePickerProvider);
            const std::optional<QStringList> paths = co_await picker->pickFiles(context.data());
            co_return ActionResult::success(paths ? QVariant(*paths) : QVariant());
        } catch (...) {
            failure = std::current_exception();
        }
        co_return ActionResult::failure(toApiError(failure, *texts));
    }(context));
}

QCoro::QmlTask FilePickingQml::pickOne(QObject *context, const QStringList &nameFilters)
{
    // The filters are passed by value, so the coroutine keeps its own copy.
    return toQmlTask([](QPointer<QObject> context, QStringList filters) -> QCoro::Task<ActionResult> {
        state::Container *c = state::Container::app();
        if (!c)
            co_return ActionResult::failure(ApiError(ApiErrorKind::unknown, QStringLiteral("no container")));
        const std::shared_ptr<const L> texts = c->read(lProvider);
        std::exception_ptr failure;
        try {
            std::shared_ptr<FilePicker> picker = c->read(filePickerProvider);
            const std::optional<QString> path = co_await picker->pickFile(context.data(), std::move(filters));
            co_return ActionResult::success(path ? QVariant(*path) : QVariant());
        } catch (...) {
            failure = std::current_exception();
        }
        co_return ActionResult::failure(toApiError(failure, *texts));
    }(context, nameFilters));
}

} // namespace sovra

#include "FilePicker.moc"
