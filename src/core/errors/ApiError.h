// The one failure value of the client.
#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "ErrorKind.h"

#include <chrono>
#include <exception>
#include <optional>

namespace sovra {

class L;

enum class ApiErrorKind { network, timeout, unauthorized, forbidden, notFound, validation, rateLimited, server, unknown };

/// "ApiErrorKind." followed by the value's name.
QString apiErrorKindText(ApiErrorKind kind);
QString apiErrorKindName(ApiErrorKind kind);

class ApiError : public std::exception {
    Q_GADGET
    Q_PROPERTY(sovra::ErrorKind::Kind kind READ kindValue)
    Q_PROPERTY(QString message READ message)
    Q_PROPERTY(QString code READ codeOrEmpty)
    Q_PROPERTY(int status READ statusOrMinusOne)
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrorsVariant)
    Q_PROPERTY(int retryAfter READ retryAfterSecondsOrMinusOne)
public:
    using FieldErrors = QMap<QString, QStringList>;

    ApiError() = default;
    ApiError(ApiErrorKind kind, QString message, std::optional<QString> code = std::nullopt,
             std::optional<int> status = std::nullopt, FieldErrors fieldErrors = {},
             std::optional<std::chrono::seconds> retryAfter = std::nullopt);

    ApiErrorKind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const std::optional<QString> &code() const { return m_code; }
    const std::optional<int> &status() const { return m_status; }
    const FieldErrors &fieldErrors() const { return m_fieldErrors; }
    const std::optional<std::chrono::seconds> &retryAfter() const { return m_retryAfter; }

    /// The first text of that field's list, or none.
    std::optional<QString> field(const QString &name) const;
    Q_INVOKABLE QString fieldText(const QString &name) const { return field(name).value_or(QString()); }
    /// True when the failure is a validation failure shown at one of these fields.
    Q_INVOKABLE bool shownAt(const QStringList &names) const;
    QString toString() const;
    const char *what() const noexcept override;

    /// The kind as views compare it (`ErrorKind.Network`...).
    ErrorKind::Kind kindValue() const { return ErrorKind::of(m_kind); }
    /// The kind's name ("network", "rateLimited"...), for logs and the service's spelling.
    QString kindName() const { return apiErrorKindName(m_kind); }
    QString codeOrEmpty() const { return m_code.value_or(QString()); }
    int statusOrMinusOne() const { return m_status.value_or(-1); }
    /// The wait a 429 reply asked for, in whole seconds; -1 when none.
    int retryAfterSecondsOrMinusOne() const { return m_retryAfter ? int(m_retryAfter->count()) : -1; }
    QVariantMap fieldErrorsVariant() const;

    bool operator==(const ApiError &o) const;

private:
    ApiErrorKind m_kind = ApiErrorKind::unknown;
    QString m_message;
    std::optional<QString> m_code;
    std::optional<int> m_status;
    FieldErrors m_fieldErrors;
    std::optional<std::chrono::seconds> m_retryAfter;
    mutable QByteArray m_what;
};

/// Any caught failure as an ApiError: an ApiError stays as it is, anything else
/// becomes kind `unknown` with `L.errUnexpected`.
ApiError toApiError(std::exception_ptr error, const L &l);
/// Kind `unknown` with `L.errUnexpected`: a failure the client did not foresee.
ApiError unexpectedError(const L &l);
/// Kind `unknown` with `L.errBadResponse`: an answer that lacks what it must carry.
ApiError badResponseError(const L &l);

} // namespace sovra

Q_DECLARE_METATYPE(sovra::ApiError)
