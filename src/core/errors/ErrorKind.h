// The kind of a failure as views read it: `ErrorKind.Network` and the others, in the
// order of ApiErrorKind. An ApiError's `kind` is one of these, so that QML compares a
// failure's kind by name (`error.kind === ErrorKind.Network`), never by its text.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sovra {

enum class ApiErrorKind;

class ErrorKind : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Kind { Network, Timeout, Unauthorized, Forbidden, NotFound, Validation, RateLimited, Server, Unknown };
    Q_ENUM(Kind)

    explicit ErrorKind(QObject *parent = nullptr) : QObject(parent) {}

    static Kind of(ApiErrorKind kind);
};

} // namespace sovra
