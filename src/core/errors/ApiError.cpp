/*
 * Maps each kind to its name, builds the log text and the what() string, and gives views the field
 * errors as a variant map. Any caught exception becomes an ApiError; anything that is not one
 * becomes kind unknown with a localized message.
 */
#include "ApiError.h"

#include "L.h"

namespace sovra {

QString apiErrorKindName(ApiErrorKind kind)
{
    switch (kind) {
    case ApiErrorKind::network: return QStringLiteral("network");
    case ApiErrorKind::timeout: return QStringLiteral("timeout");
    case ApiErrorKind::unauthorized: return QStringLiteral("unauthorized");
    case ApiErrorKind::forbidden: return QStringLiteral("forbidden");
    case ApiErrorKind::notFound: return QStringLiteral("notFound");
    case ApiErrorKind::validation: return QStringLiteral("validation");
    case ApiErrorKind::rateLimited: return QStringLiteral("rateLimited");
    case ApiErrorKind::server: return QStringLiteral("server");
    case ApiErrorKind::unknown: return QStringLiteral("unknown");
    }
    // Reached only when the kind holds a value outside the enumeration, such as a cast from an
    // out-of-range int.
    return QStringLiteral("unknown");
}

QString apiErrorKindText(ApiErrorKind kind)
{
    return QStringLiteral("ApiErrorKind.") + apiErrorKindName(kind);
}

ApiError::ApiError(ApiErrorKind kind, QString message, std::optional<QString> code, std::optional<int> status,
                   FieldErrors fieldErrors, std::optional<std::chrono::seconds> retryAfter)
    : m_kind(kind), m_message(std::move(message)), m_code(std::move(code)), m_status(status),
      m_fieldErrors(std::move(fieldErrors)), m_retryAfter(retryAfter)
{
}

std::optional<QString> ApiError::field(const QString &name) const
{
    auto it = m_fieldErrors.constFind(name);
    // A field that is present but has an empty list counts as having no error, so shownAt() skips
    // it.
    if (it == m_fieldErrors.cend() || it->isEmpty())
        return std::nullopt;
    return it->first();
}

bool ApiError::shownAt(const QStringList &names) const
{
    // Only validation failures are shown at fields; any other kind returns false even when field
    // errors are present.
    if (m_kind != ApiErrorKind::validation)
        return false;
    for (const QString &n : names)
        if (field(n))
            return true;
    return false;
}

QString ApiError::toString() const
{
    return QStringLiteral("ApiError(%1, status=%2, code=%3): %4")
        .arg(apiErrorKindText(m_kind), m_status ? QString::number(*m_status) : QStringLiteral("null"),
             m_code ? *m_code : QStringLiteral("null"), m_message);
}

const char *ApiError::what() const noexcept
{
    // Rebuilt into the mutable buffer on every call. The returned pointer stays valid until the
    // next what() call or until the error is destroyed.
    m_what = toString().toUtf8();
    return m_what.constData();
}

QVariantMap ApiError::fieldErrorsVariant() const
{
    QVariantMap m;
    // Each field's QStringList is stored as a QVariant, so views read each name with its list of
    // texts.
    for (auto it = m_fieldErrors.cbegin(); it != m_fieldErrors.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

bool ApiError::operator==(const ApiError &o) const
{
    return m_kind == o.m_kind && m_message == o.m_message && m_code == o.m_code && m_status == o.m_status
        && m_fieldErrors == o.m_fieldErrors && m_retryAfter == o.m_retryAfter;
}

ApiError toApiError(std::exception_ptr error, const L &l)
{
    try {
        // A null pointer skips the rethrow and falls through to the unexpected error, as does any
        // exception that is not an ApiError.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e;
    } catch (...) {
    }
    return unexpectedError(l);
}

ApiError unexpectedError(const L &l) { return ApiError(ApiErrorKind::unknown, l.errUnexpected()); }

ApiError badResponseError(const L &l) { return ApiError(ApiErrorKind::unknown, l.errBadResponse()); }

} // namespace sovra
