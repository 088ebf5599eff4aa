#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <array>

namespace quorell {

// The pages a wyrle's memory is read in, in the order they are listed. Not
// part of an item's JSON: an item's page follows from its tags, every time.
enum class MemoryPage { purpose, people, howWeWork, facts };

// The raw value identifies a page.
constexpr auto rawValues(MemoryPage)
{
    using P = MemoryPage;
    return std::to_array<json::RawValue<P>>(
        {{P::purpose, "purpose"}, {P::people, "people"}, {P::howWeWork, "how"}, {P::facts, "facts"}});
}

// Every page, in listing order.
const QList<MemoryPage> &allMemoryPages();

// The page of an item with these tags: the first page tag ("page:" + raw
// value, exact) wins; else a policy or skill tag gives howWeWork; else a
// person word or a "person:" tag, in any letter case, gives people; else facts.
MemoryPage memoryPageFromTags(const QStringList &tags);

// The tags an item made on the page is given; they lead back to the page.
QStringList tagsForNewMemory(MemoryPage page);

} // namespace quorell
