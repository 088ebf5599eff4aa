#include "base/text/StringOrder.h"

#include <algorithm>

namespace quorell::text {

bool standardLess(QStringView a, QStringView b)
{
    const QList<uint> left = a.toString().normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.toString().normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

QStringList sortedStandard(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString &a, const QString &b) { return standardLess(a, b); });
    return texts;
}

} // namespace quorell::text
