// One signed-in mailbox as kept in protected storage.
#pragma once

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace sovra {

class StoredAccount {
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ qmlName CONSTANT)
    Q_PROPERTY(bool managerView READ managerView CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    // The token is deliberately not a property: views never see it.
public:
    StoredAccount() = default;
    StoredAccount(QString email, QString token, std::optional<QString> name = std::nullopt, bool managerView = false)
        : m_email(std::move(email)), m_token(std::move(token)), m_name(std::move(name)), m_managerView(managerView)
    {
    }

    /// An account from one element of the stored list: none when the value is not an
    /// object or lacks a non-empty address or token. Throws FormatError when "email" or
    /// "token" is present but not text, or when an entry with both has a "name" that is
    /// neither text nor null.
    static std::optional<StoredAccount> parse(const QJsonValue &value);
    /// "email", "token", "name" (null when absent), and "manager_view" only when true.
    QJsonObject toJson() const;
    /// The same object as JSON text, with its keys in the order above.
    QString toJsonText() const;
    StoredAccount copyWith(std::optional<QString> name) const;

    const QString &email() const { return m_email; }
    const QString &token() const { return m_token; }
    const std::optional<QString> &name() const { return m_name; }
    bool managerView() const { return m_managerView; }
    /// The trimmed name when it is not blank, else the address.
    QString label() const;
    /// "StoredAccount(<address>)": never shows the token.
    QString toString() const { return QStringLiteral("StoredAccount(%1)").arg(m_email); }

    bool operator==(const StoredAccount &) const = default;

private:
    QVariant qmlName() const { return m_name ? QVariant(*m_name) : QVariant(); }

    QString m_email;
    QString m_token;
    std::optional<QString> m_name;
    bool m_managerView = false;
};

/// The stored list as JSON text: an array of StoredAccount objects in list order.
QString accountsJsonText(const QList<StoredAccount> &accounts);

QDebug operator<<(QDebug dbg, const StoredAccount &account);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::StoredAccount)
