/*
 * Derives a memory's page from its tags and makes the tags that lead a new memory back to its
 * page. Both directions compare or write the same page tags, built once from the raw values, so
 * changing a raw value leaves items tagged with the old one to the later rules.
 */
#include "models/memory/MemoryPage.h"

#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

namespace {

const QString memoryPagePolicyTag = QStringLiteral("wyrle:policy");
const QString memoryPageSkillTag = QStringLiteral("wyrle:skill");

// Made once: every memory's tags are compared with them each time a screen
// asks for a page's entries.
const QString &memoryPageTag(MemoryPage page)
{
    // The enumerator's value is the index, so the enumerators must run from 0 without gaps.
    static const auto tags = [] {
        std::array<QString, rawValues(MemoryPage{}).size()> made;
        for (const auto &[value, raw] : rawValues(MemoryPage{}))
            made[std::size_t(value)] = QStringLiteral("page:") + QLatin1String(raw);
        return made;
    }();
    return tags[std::size_t(page)];
}

bool isMemoryPersonTag(const QString &tag)
{
    static const QSet<QString> personWords{QStringLiteral("person"), QStringLiteral("people"),
        QStringLiteral("contact"), QStringLiteral("contacts"), QStringLiteral("team")};
    const QString lowered = tag.toLower();
    return personWords.contains(lowered) || lowered.startsWith(QLatin1String("person:"));
}

} // namespace

const QList<MemoryPage> &allMemoryPages()
{
    static const QList<MemoryPage> pages{MemoryPage::purpose, MemoryPage::people, MemoryPage::howWeWork,
        MemoryPage::facts};
    return pages;
}

MemoryPage memoryPageFromTags(const QStringList &tags)
{
    // The order of the tags decides, not that of the pages: "page:facts" before "page:people"
    // gives facts.
    for (const QString &tag : tags) {
        for (const MemoryPage page : allMemoryPages()) {
            if (tag == memoryPageTag(page))
                return page;
        }
    }
    // Comes before the person words: "person" with "wyrle:policy" gives howWeWork.
    if (tags.contains(memoryPagePolicyTag) || tags.contains(memoryPageSkillTag))
        return MemoryPage::howWeWork;
    if (std::any_of(tags.cbegin(), tags.cend(), isMemoryPersonTag))
        return MemoryPage::people;
    return MemoryPage::facts;
}

QStringList tagsForNewMemory(MemoryPage page)
{
    if (page == MemoryPage::howWeWork)
        return {memoryPageTag(page), memoryPagePolicyTag};
    return {memoryPageTag(page)};
}

} // namespace quorell
