// The account pages' test bed for Qt Quick tests and screenshots: the stand-in and the
// application's container (made anew by reset()), reached from QML as `Account`.
#pragma once

#include "AccountFixture.h"

#include "core/platform/UrlOpener.h"

#include <QObject>

namespace accounttest {

class AccountHarness : public QObject {
    Q_OBJECT
public:
    AccountHarness();
    ~AccountHarness() override;

    Bed &bed() { return *m_bed; }

    /// A fresh stand-in and client, nobody signed in; the views made next use it.
    Q_INVOKABLE void reset();
    Q_INVOKABLE bool signIn(const QString &email);
    Q_INVOKABLE bool companySignIn();
    /// DELETE /me or POST /password (by `method` and path `suffix`) waits until release().
    Q_INVOKABLE void hold(const QString &method, const QString &suffix);
    Q_INVOKABLE void release();
    /// The next requests `method …suffix` get `status` and `body`.
    Q_INVOKABLE void fail(const QString &method, const QString &suffix, int status, const QString &body);
    Q_INVOKABLE int count(const QString &method, const QString &suffix) const;
    Q_INVOKABLE QString activeEmail() const;
    Q_INVOKABLE bool hasCompany() const;
    Q_INVOKABLE void switchTo(const QString &email);
    /// The addresses handed to the system's opener, encoded.
    Q_INVOKABLE QStringList opened() const;

private:
    struct Opener : sovra::UrlOpener {
        QStringList urls;
        bool open(const QUrl &url) override
        {
            urls << QString::fromLatin1(url.toEncoded());
            return true;
        }
    };
    std::unique_ptr<Bed> m_bed;
    std::shared_ptr<Opener> m_opener;
};

} // namespace accounttest
