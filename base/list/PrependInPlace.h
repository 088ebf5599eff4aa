#pragma once

#include <QtCore/QList>

#include <span>

namespace quorell {

// Puts items in front of list, in their order, in its own data: a list not
// shared grows its room in front as it grows at its end, so that items put
// in front a few at a time move those behind them only when that room runs
// out, as appends do.
template <typename T>
void prependInPlace(QList<T> &list, std::span<const T> items)
{
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        list.prepend(*item);
}

} // namespace quorell
