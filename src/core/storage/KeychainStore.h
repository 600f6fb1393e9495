// The system keychain as the protected store: the Secret Service on Linux, the
// credential store on Windows, the keychain on macOS (through QtKeychain). Values
// never fall back to an unprotected file.
#pragma once

#include "core/storage/ProtectedStore.h"

namespace sovra {

class KeychainStore : public ProtectedStore {
public:
    /// `service` names this application's entries in the keychain.
    explicit KeychainStore(QString service = QStringLiteral("Sovra"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

} // namespace sovra
