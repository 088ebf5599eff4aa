#pragma once

#include "viewmodels/assets/AssetSortField.h"

#include <QtCore/QList>

#include <optional>
#include <utility>

namespace quorell {

// The sort a person last chose in an asset library, held by the account's
// session: a library page made again (after the person went elsewhere, or
// in another wyrle) starts sorted as they left the last one. Main thread only.
class AssetLibrarySortChoice final
{
public:
    // None until a library's sort was changed.
    const std::optional<QList<AssetSortDescriptor>> &chosen() const { return m_chosen; }
    void choose(QList<AssetSortDescriptor> order) { m_chosen = std::move(order); }

private:
    std::optional<QList<AssetSortDescriptor>> m_chosen;
};

} // namespace quorell
