#include "viewmodels/connections/ChosenNames.h"

#include <QtCore/QCollator>

#include <algorithm>

namespace quorell {

QStringList sortedChosenNames(const QSet<QString> &names)
{
    QStringList sorted(names.cbegin(), names.cend());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal under the collator: a stable order all the same.
    std::sort(sorted.begin(), sorted.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return sorted;
}

} // namespace quorell
