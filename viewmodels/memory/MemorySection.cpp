/*
 * Gives a section its heading, the key of its add editor and a hash that agrees with the defaulted
 * equality.
 */
#include "viewmodels/memory/MemorySection.h"

#include "base/json/RawValue.h"

namespace quorell {

QString MemorySection::title() const
{
    if (!page)
        return QStringLiteral("About me");
    switch (*page) {
    case MemoryPage::purpose:
        return QStringLiteral("What this wyrle is for");
    case MemoryPage::people:
        return QStringLiteral("Who's who");
    case MemoryPage::howWeWork:
        return QStringLiteral("How we work here");
    case MemoryPage::facts:
        return QStringLiteral("Facts and figures");
    }
    return {};
}

QString MemorySection::addKey() const
{
    return QStringLiteral("add:") + title();
}

// The bool says whether a page follows, so "About me" and a page feed different input to the hash.
size_t qHash(const MemorySection &section, size_t seed)
{
    return section.page ? qHashMulti(seed, true, json::rawValue(*section.page)) : qHashMulti(seed, false);
}

} // namespace quorell
