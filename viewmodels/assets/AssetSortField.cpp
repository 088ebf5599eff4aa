/*
 * Sorts asset lists by one or more keys and converts sort fields, layouts and statuses to text.
 * sortedAssets asks each descriptor in turn until one tells two assets apart; a descriptor
 * compares dates for the updated field and collated text for the others. Types, creators and
 * statuses sort by their labels, so rewording a label can move assets in the list.
 */
#include "viewmodels/assets/AssetSortField.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetLabels.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <algorithm>

namespace quorell {

namespace {

// As a file browser sorts names: by the user's locale, letter case aside,
// runs of digits by their value. Qt's collator of the C locale compares code
// points and ignores both, so that locale sorts as English does.
int compareLocalizedStandard(const QString &a, const QString &b)
{
    // Built once, on the first comparison, and kept: a later change of the default locale doesn't
    // reach it. Numeric mode puts "Plan 9" before "Plan 10".
    static const QCollator collator = [] {
        const QLocale system;
        QCollator made{system.language() == QLocale::C ? QLocale(QLocale::English) : system};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setNumericMode(true);
        return made;
    }();
    return collator.compare(a, b);
}

QString sortText(AssetSortField field, const Asset &asset)
{
    switch (field) {
    case AssetSortField::title:
        return asset.title;
    case AssetSortField::type:
        return humanizedSnakeCase(asset.type.rawValue);
    case AssetSortField::creator:
        return creatorLabel(asset);
    case AssetSortField::status:
        return statusLabel(asset.status);
    // compare() handles this field by date and doesn't ask for its text.
    case AssetSortField::updated:
        break;
    }
    return {};
}

// An absent date comes before every date.
int compareDates(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    // With both absent this is 0; with only a absent it is 0 - 1 = -1, so a comes first.
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

} // namespace

int AssetSortDescriptor::compare(const Asset &a, const Asset &b) const
{
    const int ascending = field == AssetSortField::updated
        ? compareDates(a.updatedAt, b.updatedAt)
        : compareLocalizedStandard(sortText(field, a), sortText(field, b));
    // Negating turns the whole order round, absent dates included: they lead an ascending sort and
    // end a descending one. Equal stays zero, so the next descriptor still gets its turn.
    return direction == SortDirection::ascending ? ascending : -ascending;
}

QString rawValue(AssetSortField field)
{
    switch (field) {
    case AssetSortField::title:
        return QStringLiteral("title");
    case AssetSortField::type:
        return QStringLiteral("type");
    case AssetSortField::creator:
        return QStringLiteral("creator");
    case AssetSortField::status:
        return QStringLiteral("status");
    case AssetSortField::updated:
        return QStringLiteral("updated");
    }
    return {};
}

std::optional<AssetSortField> assetSortField(QStringView raw)
{
    for (const AssetSortField field : allAssetSortFields) {
        // Reading goes through rawValue, so both directions share one set of texts. The match is
        // by exact case: "Title" gives none.
        if (rawValue(field) == raw)
            return field;
    }
    return std::nullopt;
}

QString rawValue(AssetLibraryLayout layout)
{
    return layout == AssetLibraryLayout::grid ? QStringLiteral("grid") : QStringLiteral("list");
}

AssetSortDescriptor comparator(AssetSortField field, SortDirection direction)
{
    return {field, direction};
}

QString statusLabel(AssetStatus status)
{
    switch (status) {
    case AssetStatus::draft:
        return QStringLiteral("Draft");
    case AssetStatus::proposed:
        return QStringLiteral("Proposed");
    case AssetStatus::approved:
        return QStringLiteral("Approved");
    case AssetStatus::superseded:
        return QStringLiteral("Superseded");
    case AssetStatus::archived:
        return QStringLiteral("Archived");
    case AssetStatus::failed:
        return QStringLiteral("Failed");
    case AssetStatus::unknown:
        return QStringLiteral("Unknown");
    }
    return QStringLiteral("Unknown");
}

// The list is taken by value, so the caller's own keeps its order. An empty order makes all assets
// equal and returns them as they came.
QList<Asset> sortedAssets(QList<Asset> assets, const QList<AssetSortDescriptor> &order)
{
    std::stable_sort(assets.begin(), assets.end(), [&order](const Asset &a, const Asset &b) {
        for (const AssetSortDescriptor &descriptor : order) {
            if (const int result = descriptor.compare(a, b); result != 0)
                return result < 0;
        }
        // Equal under every descriptor must give false for both argument orders, as
        // std::stable_sort requires; such assets then keep their incoming order.
        return false;
    });
    return assets;
}

} // namespace quorell
