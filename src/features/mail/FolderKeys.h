// Which key a list's cache rows are stored under. The service may report a folder id
// that differs from the key a list was opened with ("INBOX" for "inbox"); rows are stored
// under the reported id, and the pairing is remembered per account so that the next start
// reads them under the same key before the service has answered. The pairing goes with the
// account when the mailbox is signed out or removed.
#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

namespace sovra {

class PreferencesStore;

/// The preference that holds an account's pairings: "sovra.mailFolderKeys." and the
/// address in one letter case, percent-encoded.
QString folderKeysPreference(const QString &account);

/// The folder id remembered for the list key, or the list key itself.
QCoro::Task<QString> storedFolderKey(std::shared_ptr<PreferencesStore> prefs, QString account, QString listKey);
/// Remembers that rows of the list key are stored under `folderId`.
QCoro::Task<void> rememberFolderKey(std::shared_ptr<PreferencesStore> prefs, QString account, QString listKey,
                                    QString folderId);

} // namespace sovra
