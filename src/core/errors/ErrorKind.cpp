/*
 * Converts an ApiErrorKind to the views' kind by its integer value. The static_assert stops the
 * build if the two enumerations drift apart, and that check is what keeps the cast correct.
 */
#include "ErrorKind.h"

#include "ApiError.h"

namespace sovra {

// The views' kinds mirror ApiErrorKind value for value.
static_assert(int(ApiErrorKind::network) == ErrorKind::Network && int(ApiErrorKind::timeout) == ErrorKind::Timeout
              && int(ApiErrorKind::unauthorized) == ErrorKind::Unauthorized
              && int(ApiErrorKind::forbidden) == ErrorKind::Forbidden
              && int(ApiErrorKind::notFound) == ErrorKind::NotFound
              && int(ApiErrorKind::validation) == ErrorKind::Validation
              && int(ApiErrorKind::rateLimited) == ErrorKind::RateLimited
              && int(ApiErrorKind::server) == ErrorKind::Server && int(ApiErrorKind::unknown) == ErrorKind::Unknown);

// For example, ApiErrorKind::rateLimited has the value 6 and becomes ErrorKind::RateLimited.
ErrorKind::Kind ErrorKind::of(ApiErrorKind kind) { return Kind(int(kind)); }

} // namespace sovra
