// The pages of a wyrle's memory: which page an item's tags put it on, and the
// tags a new item of each page is given.

#include "models/memory/MemoryPage.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

TEST(MemoryPage, PagesInListingOrderWithTheirRawValues)
{
    EXPECT_EQ(allMemoryPages(),
        (QList<MemoryPage>{MemoryPage::purpose, MemoryPage::people, MemoryPage::howWeWork, MemoryPage::facts}));
    EXPECT_EQ(json::rawValue(MemoryPage::howWeWork), QLatin1String("how"));
    EXPECT_EQ(json::fromRawValue<MemoryPage>(u"facts"), MemoryPage::facts);
}

TEST(MemoryPage, TagsDecideThePage)
{
    const struct
    {
        QStringList tags;
        MemoryPage page;
    } cases[] = {
        {{}, MemoryPage::facts},
        {{u8("page:purpose")}, MemoryPage::purpose},
        {{u8("page:people")}, MemoryPage::people},
        {{u8("page:how")}, MemoryPage::howWeWork},
        {{u8("page:facts")}, MemoryPage::facts},
        {{u8("page:purpose"), u8("page:facts")}, MemoryPage::purpose},
        {{u8("page:facts"), u8("page:purpose")}, MemoryPage::facts},
        {{u8("person:ada"), u8("page:facts")}, MemoryPage::facts},
        {{u8("team"), u8("page:how")}, MemoryPage::howWeWork},
        {{u8("page:People")}, MemoryPage::facts},
        {{u8("page:howWeWork")}, MemoryPage::facts},
        {{u8("wyrle:policy"), u8("team")}, MemoryPage::howWeWork},
        {{u8("team"), u8("wyrle:skill")}, MemoryPage::howWeWork},
        {{u8("Wyrle:Policy")}, MemoryPage::facts},
        {{u8("Team")}, MemoryPage::people},
        {{u8("People")}, MemoryPage::people},
        {{u8("CONTACTS")}, MemoryPage::people},
        {{u8("contact")}, MemoryPage::people},
        {{u8("person")}, MemoryPage::people},
        {{u8("travel"), u8("PERSON:Bo")}, MemoryPage::people},
        {{u8("person:")}, MemoryPage::people},
        {{u8("teams")}, MemoryPage::facts},
        {{u8(" team")}, MemoryPage::facts},
        {{u8("persons")}, MemoryPage::facts},
        {{u8("purpose")}, MemoryPage::facts},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tags.join(u',').toStdString());
        EXPECT_EQ(memoryPageFromTags(c.tags), c.page);
    }
}

TEST(MemoryPage, NewItemTagsLeadBackToTheirPage)
{
    EXPECT_EQ(tagsForNewMemory(MemoryPage::purpose), QStringList{u8("page:purpose")});
    EXPECT_EQ(tagsForNewMemory(MemoryPage::people), QStringList{u8("page:people")});
    EXPECT_EQ(tagsForNewMemory(MemoryPage::howWeWork), (QStringList{u8("page:how"), u8("wyrle:policy")}));
    EXPECT_EQ(tagsForNewMemory(MemoryPage::facts), QStringList{u8("page:facts")});
    for (const MemoryPage page : allMemoryPages())
        EXPECT_EQ(memoryPageFromTags(tagsForNewMemory(page)), page);
}
