// The platform's file-open dialog for several files or one, behind an interface that tests
// replace (`filePickerProvider`). Views reach it through the QML singleton `FilePicking`.
#pragma once

#include "core/state/Container.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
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
    /// One file's local path, offered through `nameFilters` ("Pictures (*.png *.jpg)"; none
    /// shows every file); none when the user cancelled. Throws when no dialog can be shown.
    virtual QCoro::Task<std::optional<QString>> pickFile(QObject *context, QStringList nameFilters);
};

/// Qt's FileDialog in OpenFiles mode, shown over the asking view's window.
std::shared_ptr<FilePicker> makeSystemFilePicker();

/// What the platform's file-open dialog offers.
struct OpenDialogOptions {
    /// Several files may be chosen, else one.
    bool several = true;
    /// The dialog's name filters ("Pictures (*.png *.jpg)"); none shows every file.
    QStringList nameFilters;
    /// The folder the dialog starts in; none leaves it to the platform.
    QUrl folder;
};

/// Shows Qt's FileDialog over the window of `context` (a view) and gives the chosen files'
/// local paths, none when the user cancelled. Throws when no dialog can be shown.
QCoro::Task<std::optional<QStringList>> showOpenDialog(QObject *context, OpenDialogOptions options);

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
    /// One file through `nameFilters`: an ActionResult whose value is its path, undefined
    /// when the user cancelled; not ok when no dialog could be shown.
    Q_INVOKABLE QCoro::QmlTask pickOne(QObject *context, const QStringList &nameFilters);
};

} // namespace sovra
