// The system clipboard, behind an interface that tests replace.
#pragma once

#include "core/state/Container.h"

#include <QString>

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

/// The system clipboard (QGuiApplication::clipboard); does nothing without a GUI application.
std::shared_ptr<Clipboard> makeSystemClipboard();

/// The clipboard in use; tests override it with a fake.
extern const state::Provider<std::shared_ptr<Clipboard>> clipboardProvider;

} // namespace sovra
