#include "FolderKeys.h"

#include "core/platform/AccountForgetters.h"
#include "core/storage/MailboxAddress.h"
#include "core/storage/PreferencesStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sovra {

namespace {

const QString kPrefix = QStringLiteral("sovra.mailFolderKeys.");

QString encoded(const QString &address) { return QString::fromLatin1(QUrl::toPercentEncoding(address)); }

QCoro::Task<QJsonObject> readPairs(std::shared_ptr<PreferencesStore> prefs, QString account)
{
    const std::optional<QString> text = co_await prefs->readString(folderKeysPreference(account));
    if (!text)
        co_return QJsonObject{};
    co_return QJsonDocument::fromJson(text->toUtf8()).object();
}

QCoro::Task<void> forgetPairs(std::shared_ptr<PreferencesStore> prefs, QString email)
{
    try {
        co_await prefs->remove(folderKeysPreference(email));
        // Entries written before the address was stored in one letter case.
        if (const QString asGiven = kPrefix + encoded(email); asGiven != folderKeysPreference(email))
            co_await prefs->remove(asGiven);
    } catch (...) {
        qWarning("the folder pairings of a mailbox were not removed");
    }
}

// The pairings go with the mailbox.
[[maybe_unused]] const bool kForgetsPairs =
    registerAccountForgetter([](state::Container &container, const QString &email) {
        if (const std::shared_ptr<PreferencesStore> prefs = container.read(preferencesStoreProvider))
            forgetPairs(prefs, email);
    });

} // namespace

// One entry per account: {"<list key>": "<folder id>"}. The address is percent-encoded so
// that no character of it can read as a separator of the settings file.
QString folderKeysPreference(const QString &account) { return kPrefix + encoded(mailboxKey(account)); }

QCoro::Task<QString> storedFolderKey(std::shared_ptr<PreferencesStore> prefs, QString account, QString listKey)
{
    if (!prefs)
        co_return listKey;
    try {
        const QJsonObject pairs = co_await readPairs(prefs, account);
        const QJsonValue id = pairs.value(listKey);
        co_return id.isString() && !id.toString().isEmpty() ? id.toString() : listKey;
    } catch (...) {
        co_return listKey; // preferences unreadable: the list key, as on a first start
    }
}

QCoro::Task<void> rememberFolderKey(std::shared_ptr<PreferencesStore> prefs, QString account, QString listKey,
                                    QString folderId)
{
    if (!prefs)
        co_return;
    try {
        QJsonObject pairs = co_await readPairs(prefs, account);
        if (pairs.value(listKey).toString() == folderId)
            co_return;
        pairs.insert(listKey, folderId);
        co_await prefs->writeString(folderKeysPreference(account),
                                    QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact)));
    } catch (...) {
        // Not remembering only costs the cached rows on the next start.
    }
}

} // namespace sovra
