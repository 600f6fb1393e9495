// The gallery's sessions: the application's container over the in-process stand-in, with
// protected storage and preferences in memory, and the kinds of session the profile tab and
// the settings page tell apart.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace sovra::state {
class Container;
}

namespace gallery {

/// A kind of session and how to open it.
struct SessionKind {
    QString name;
    /// The hosting owner's company session first.
    bool company = false;
    /// Mailboxes signed in after it, the last one active.
    QStringList mailboxes;
    /// A staff mailbox the manager opens afterwards (manager view), or empty.
    QString managerView;
};

/// The five kinds: a mailbox user, a manager with a mailbox open, a manager in the company
/// shell without a mailbox, a co-manager, and a staff mailbox opened by a manager.
QList<SessionKind> sessionKinds();

class Sessions {
public:
    /// Starts the stand-in and points `container` at it; call before anything reads it.
    explicit Sessions(sovra::state::Container &container);
    ~Sessions();
    bool listening() const;
    /// Signs everyone out, then opens `kind`. False (with a message on stderr) when a step failed.
    bool open(const SessionKind &kind);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace gallery
