#pragma once

#include <QtCore/QStringList>

class QLocale;

namespace quorell {

// The installed families a person can pick: those whose name begins with "."
// dropped, the rest sorted case-insensitively by the locale's rules; names
// that compare equal keep their installed order.
QStringList usableFontFamilies(const QStringList &installed, const QLocale &locale);

// The families that contain the query, case-insensitively by the locale's
// rules, in their order. The query is taken exactly as typed, spaces
// included; an empty one keeps every family.
QStringList filterFontFamilies(const QStringList &families, const QString &query, const QLocale &locale);

} // namespace quorell
