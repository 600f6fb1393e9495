/*
 * Refuses an edit ending in a comma or blank and reports the non-blank text before that separator.
 */
#include "RecipientValidator.h"

namespace sovra {

QValidator::State RecipientValidator::validate(QString &input, int &) const
{
    if (!input.endsWith(u',') && !input.endsWith(u' '))
        return Acceptable;
    const QString before = input.left(input.size() - 1);
    if (!before.trimmed().isEmpty())
        emit separated(before);
    return Invalid;
}

} // namespace sovra
