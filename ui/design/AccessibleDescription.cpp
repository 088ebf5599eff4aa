/*
 * Joins what is left after dropping the empty parts, so "Unread" and "Not met" give "Unread, Not
 * met".
 */
#include "ui/design/AccessibleDescription.h"

namespace quorell {

QString accessibleDescriptionOf(QStringList parts)
{
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

} // namespace quorell
