// The platform's file-open dialog for several files, behind an interface that tests
// replace (`filePickerProvider`). Views reach it through the QML singleton `FilePicking`.
#pragma once

#include "core/state/Container.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace sovra {

class FilePicker {
public:
    virtual ~FilePicker() = default;
    /// The chosen files' local paths, none when the user cancelled. Throws when no
    /// dialog can be shown. `context` is a view of the window that asks.
    virtual QCoro::Task<std::optional<QStringList>> pickFiles(QObject *context) = 0;
};

/// Qt's FileDialog in OpenFiles mode, shown over the asking view's window.
std::shared_ptr<FilePicker> makeSystemFilePicker();

extern const state::Provider<std::shared_ptr<FilePicker>> filePickerProvider;

/// QML: `FilePicking.pick(item).then(function (r) { ... })`: an ActionResult whose value is
/// the chosen paths (a list), undefined when the user cancelled; not ok when no dialog could
/// be shown.
class FilePickingQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FilePicking)
    QML_SINGLETON
public:
    explicit FilePickingQml(QObject *parent = nullptr) : QObject(parent) {}
    static FilePickingQml *create(QQmlEngine *, QJSEngine *) { return new FilePickingQml; }
    Q_INVOKABLE QCoro::QmlTask pick(QObject *context);
};

} // namespace sovra
