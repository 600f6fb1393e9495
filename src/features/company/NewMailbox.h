// The rules of the new-mailbox form: the suggested address and the generated password.
#pragma once

#include <QString>

#include <functional>

namespace sovra {

/// A source of random whole numbers in [0, bound): the system's secure generator unless a
/// test gives its own.
using BoundedSource = std::function<quint32(quint32 bound)>;

/// The local part suggested for a person's name.
QString suggestLocalPart(const QString &name);

/// A new mailbox password.
QString generateMailboxPassword(const BoundedSource &source = {});

} // namespace sovra
