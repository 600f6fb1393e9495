#include "FilePicker.h"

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
        QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
        if (!engine)
            throw std::runtime_error("no QML engine to show a file dialog in");
        QQmlComponent component(engine);
        component.setData("import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.OpenFiles }", QUrl());
        QObject *parent = context;
        if (auto *item = qobject_cast<QQuickItem *>(context); item && item->window())
            parent = item->window();
        QPointer<QObject> dialog = component.create(qmlContext(context));
        if (!dialog)
            throw std::runtime_error("the file dialog could not be made");
        dialog->setParent(parent);
        auto waiter = std::make_shared<DialogWaiter>();
        QObject::connect(dialog, SIGNAL(accepted()), waiter.get(), SLOT(onAccepted()));
        QObject::connect(dialog, SIGNAL(rejected()), waiter.get(), SLOT(onRejected()));
        QMetaObject::invokeMethod(dialog, "open");
        co_await qCoro(waiter.get(), &DialogWaiter::finished);
        std::optional<QStringList> out;
        if (waiter->accepted && dialog) {
            QStringList paths;
            for (const QUrl &url : dialog->property("selectedFiles").value<QList<QUrl>>())
                paths << url.toLocalFile();
            out = paths;
        }
        if (dialog)
            dialog->deleteLater();
        co_return out;
    }
};

} // namespace

std::shared_ptr<FilePicker> makeSystemFilePicker()
{
    return std::make_shared<SystemFilePicker>();
}

const state::Provider<std::shared_ptr<FilePicker>> filePickerProvider(
    QStringLiteral("filePickerProvider"), [](state::Ref) { return makeSystemFilePicker(); });

QCoro::QmlTask FilePickingQml::pick(QObject *context)
{
    return [](QPointer<QObject> context) -> QCoro::Task<QVariant> {
        QVariantMap r{{QStringLiteral("failed"), false}, {QStringLiteral("cancelled"), false},
                      {QStringLiteral("paths"), QStringList()}};
        state::Container *c = state::Container::app();
        try {
            if (!c)
                throw std::runtime_error("no container");
            std::shared_ptr<FilePicker> picker = c->read(filePickerProvider);
            const std::optional<QStringList> paths = co_await picker->pickFiles(context.data());
            if (!paths)
                r[QStringLiteral("cancelled")] = true;
            else
                r[QStringLiteral("paths")] = *paths;
        } catch (...) {
            r[QStringLiteral("failed")] = true;
        }
        co_return r;
    }(context);
}

} // namespace sovra

#include "FilePicker.moc"
