// The signature editor's test bed: the stand-in services and the application's container
// over protected storage and preferences in memory. QML reaches it as `SigEditor`: a
// mailbox signed in alone or beside another, its photo, logo and stored signature set on
// the stand-in, a switch of mailbox, and scripted failures of the service.
#pragma once

#include "AuthFixture.h"

#include <QObject>

#include <memory>

namespace sigeditortest {

class EditorHarness : public QObject {
    Q_OBJECT
public:
    EditorHarness();
    ~EditorHarness() override;

    sovra::state::Container &container() { return m_app->c; }
    sovra::standin::StandinServer &server() { return m_server; }

    /// Signs everyone out, then `email` in (after `other`, when given, so that both are
    /// stored). Scripts and recorded requests are cleared and the holders settled.
    Q_INVOKABLE bool start(const QString &email, const QString &other = {});
    /// Switches the session to a stored mailbox.
    Q_INVOKABLE bool switchTo(const QString &email);
    /// The mailbox's photo and logo on the stand-in: a small picture, or none.
    Q_INVOKABLE void setPictures(const QString &email, bool photo, bool logo);
    /// The mailbox's one stored signature: a designed one of `templateName` in the theme
    /// `themeId` (any text) with the photo and logo flags, or none at all.
    Q_INVOKABLE void storeDesigned(const QString &email, const QString &templateName, const QString &themeId,
                                   bool photo, bool logo);
    Q_INVOKABLE void storeNone(const QString &email);
    /// The body of the mailbox's first stored signature ("" without).
    Q_INVOKABLE QString storedBody(const QString &email) const;
    /// Requests whose path ends with `suffix` get `status` (0: as the service answers).
    Q_INVOKABLE void answer(const QString &suffix, int status);
    Q_INVOKABLE int requests(const QString &suffix, const QString &method = QStringLiteral("GET")) const;
    /// Whether the stored body's design asks for the photo.
    Q_INVOKABLE bool storedAsksPhoto(const QString &email) const;
    /// Marks the stored signature stale, so that the next reader loads it again.
    Q_INVOKABLE void invalidateSignature();

private:
    sovra::standin::StandinServer m_server;
    std::shared_ptr<sovra::MemoryProtectedStore> m_keychain = std::make_shared<sovra::MemoryProtectedStore>();
    std::unique_ptr<authtest::App> m_app;
    QString m_suffix;
    int m_status = 0;
};

} // namespace sigeditortest
