#include "base/text/StringOrder.h"

#include "base/text/Normalization.h"

#include <algorithm>
#include <utility>

namespace quorell::text {

namespace {

// What texts are compared by: their scalars in normalization form C.
QList<uint> orderKey(QStringView text)
{
    return boundedNormalized(text, QString::NormalizationForm_C).toUcs4();
}

} // namespace

bool standardLess(QStringView a, QStringView b)
{
    const QList<uint> left = orderKey(a);
    const QList<uint> right = orderKey(b);
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

QStringList sortedStandard(QStringList texts)
{
    // Each text is normalized once, not once per comparison.
    QList<std::pair<QList<uint>, QString>> keyed;
    keyed.reserve(texts.size());
    for (QString &text : texts)
        keyed.append({orderKey(text), std::move(text)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return std::lexicographical_compare(a.first.cbegin(), a.first.cend(), b.first.cbegin(), b.first.cend());
    });
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (auto &entry : keyed)
        sorted.append(std::move(entry.second));
    return sorted;
}

} // namespace quorell::text
