#include "FolderKeys.h"

#include "core/storage/PreferencesStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sovra {

namespace {

// One entry per account: {"<list key>": "<folder id>"}. The address is percent-encoded so
// that no character of it can read as a separator of the settings file.
QString keyFor(const QString &account)
{
    return QStringLiteral("sovra.mailFolderKeys.") + QString::fromLatin1(QUrl::toPercentEncoding(account));
}

QCoro::Task<QJsonObject> readPairs(std::shared_ptr<PreferencesStore> prefs, QString account)
{
    const std::optional<QString> text = co_await prefs->readString(keyFor(account));
    if (!text)
        co_return QJsonObject{};
    co_return QJsonDocument::fromJson(text->toUtf8()).object();
}

} // namespace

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
        co_await prefs->writeString(keyFor(account),
                                    QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact)));
    } catch (...) {
        // Not remembering only costs the cached rows on the next start.
    }
}

} // namespace sovra
