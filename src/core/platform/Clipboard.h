// The system clipboard, behind an interface that tests replace.
#pragma once

#include "core/state/Container.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace sovra {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    /// Puts a text on the clipboard, replacing what it held.
    virtual void setText(const QString &text) = 0;
    /// Puts a secret (a password) on the clipboard, marked so that clipboard histories and
    /// monitors leave it out.
    virtual void setSecretText(const QString &text) { setText(text); }
    virtual QString text() const = 0;
};

/// How long the system clipboard keeps a secret: it is removed then, and when the
/// application quits, if the clipboard still holds it.
inline constexpr std::chrono::seconds secretClipboardLifetime{60};

/// Runs `task` once, `delay` from now. The system clipboard's own runs it from the event
/// loop; a test gives one that it plays forward itself.
using ClipboardTimer = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;

/// The system clipboard (QGuiApplication::clipboard); does nothing without a GUI
/// application. A secret goes on it marked for clipboard managers (on Windows: kept out of
/// monitors, the history and the cloud clipboard; elsewhere the MIME type
/// "x-kde-passwordManagerHint" with "secret" beside the text) and is removed after
/// `secretClipboardLifetime` and at quit while the clipboard still holds it.
std::shared_ptr<Clipboard> makeSystemClipboard(ClipboardTimer timer = {});

/// The clipboard in use; tests override it with a fake.
extern const state::Provider<std::shared_ptr<Clipboard>> clipboardProvider;

} // namespace sovra
