// The person sheet's test bed: the inbox shell's (the stand-in, the application's
// container, sign-ins), with the clipboard and the contact adds replaced. QML reaches it as
// `Person`: addresses, adds held until the test ends them, and what was copied.
#pragma once

#include "InboxHarness.h"

#include "core/api/models/MailRecords.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

namespace persontest {

class FakeClipboard;

class PersonHarness : public QObject {
    Q_OBJECT
public:
    enum Outcome { Success, Refused, Broken };

    PersonHarness();
    ~PersonHarness() override;

    inboxtest::InboxHarness &inbox() { return *m_inbox; }

    /// Signs these mailboxes in (the last one is active) and lets adds through to the
    /// stand-in again.
    Q_INVOKABLE bool start(const QStringList &emails);
    Q_INVOKABLE sovra::MailAddress address(const QString &email, const QString &name = {}) const;
    /// From now on adds wait until `finish`.
    Q_INVOKABLE void holdAdds();
    /// Ends the waiting adds (an Outcome).
    Q_INVOKABLE void finish(int outcome);
    /// Adds asked for since the last start.
    Q_INVOKABLE int adds() const { return m_adds; }
    Q_INVOKABLE QString copied() const;
    /// The contacts are loaded (or failed) for the active identity.
    Q_INVOKABLE bool contactsSettled();

signals:
    void released(int outcome);

private:
    std::unique_ptr<inboxtest::InboxHarness> m_inbox;
    std::shared_ptr<FakeClipboard> m_clipboard;
    bool m_holding = false;
    int m_adds = 0;
};

} // namespace persontest
