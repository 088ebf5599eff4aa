/*
 * Prepares font family names for a picker: usableFontFamilies drops and sorts, and
 * filterFontFamilies narrows a list without changing its order.
 */
#include "ui/design/FontFamilies.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <algorithm>

namespace quorell {

QStringList usableFontFamilies(const QStringList &installed, const QLocale &locale)
{
    QStringList usable;
    usable.reserve(installed.size());
    for (const QString &family : installed) {
        if (!family.startsWith(QLatin1Char('.')))
            usable.append(family);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable because the collator can call names equal that differ only in case.
    std::stable_sort(usable.begin(), usable.end(),
        [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return usable;
}

QStringList filterFontFamilies(const QStringList &families, const QString &query, const QLocale &locale)
{
    if (query.isEmpty())
        return families;
    // Both sides are lowered, and a match may start anywhere: "mono" finds "DejaVu Sans Mono".
    const QString folded = locale.toLower(query);
    QStringList matching;
    for (const QString &family : families) {
        if (locale.toLower(family).contains(folded))
            matching.append(family);
    }
    return matching;
}

} // namespace quorell
