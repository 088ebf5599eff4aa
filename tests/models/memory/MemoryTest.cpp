#include "models/memory/Memory.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

const QByteArray memoryItemJson =
    R"({"id":"m1","scope":"wyrle","content":"Ship on Fridays","pinned":false,"approved":true,"created_at":"2026-01-01T00:00:00Z"})";

} // namespace

TEST(Memory, DecodesByItsScopeAndWritesOnlyWhatIsSet)
{
    const Memory item = json::decode<Memory>(memoryItemJson);
    EXPECT_EQ(item.scope, MemoryScope::wyrle);
    EXPECT_FALSE(item.title);
    EXPECT_FALSE(item.tags);
    EXPECT_EQ(item.toJson().keys(),
        (QStringList{u8("approved"), u8("content"), u8("created_at"), u8("id"), u8("pinned"), u8("scope")}));
    for (const char *scope : {"admin", "Wyrle", ""}) {
        QJsonObject bad = object(memoryItemJson);
        bad.insert(u8("scope"), QString::fromUtf8(scope));
        EXPECT_FALSE(reads<Memory>(QJsonDocument(bad).toJson())) << scope;
    }
    for (const char *key : {"pinned", "approved", "created_at"}) {
        QJsonObject missing = object(memoryItemJson);
        missing.remove(QString::fromUtf8(key));
        EXPECT_FALSE(reads<Memory>(QJsonDocument(missing).toJson())) << key;
    }
}

TEST(Memory, DecodesEveryKeyAndWritesItBack)
{
    const QByteArray full =
        R"({"id":"m1","wyrle_id":"w1","user_id":"u1","agent_role_id":"r1","scope":"agent","title":"Plan",)"
        R"("content":"Plan\nmore","tags":["page:how","wyrle:policy"],"pinned":true,"approved":false,)"
        R"("created_at":"2026-01-01T00:00:00.250Z","updated_at":"2026-01-02T00:00:00Z",)"
        R"("file_attachment_ids":["f1"],"saved_document_id":"d1","unreadable":true,"other":1})";
    const Memory item = json::decode<Memory>(full);
    EXPECT_EQ(item.scope, MemoryScope::agent);
    EXPECT_EQ(item.roleId, u8("r1"));
    EXPECT_EQ(item.tags, (QStringList{u8("page:how"), u8("wyrle:policy")}));
    EXPECT_TRUE(item.isPinned);
    EXPECT_EQ(item.unreadable, true);
    QJsonObject written = object(full);
    written.remove(u8("other"));
    written.insert(u8("created_at"), u8("2026-01-01T00:00:00Z"));
    EXPECT_EQ(item.toJson(), written);

    QJsonObject nulls = object(memoryItemJson);
    for (const char *key : {"title", "tags", "updated_at", "unreadable", "wyrle_id"})
        nulls.insert(u8(key), QJsonValue::Null);
    const Memory bare = json::decode<Memory>(QJsonDocument(nulls).toJson());
    EXPECT_FALSE(bare.title);
    EXPECT_FALSE(bare.tags);
    EXPECT_FALSE(bare.updatedAt);
    EXPECT_FALSE(bare.unreadable);
    EXPECT_FALSE(bare.wyrleId);
}

TEST(Memory, DerivedTitleIsTheFirstLineCutAtFiftyScalars)
{
    const QString fifty(50, QLatin1Char('x'));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const struct
    {
        QString content;
        QString title;
    } cases[] = {
        {u8("Plan\nthe rest"), u8("Plan")},
        {u8("Plan"), u8("Plan")},
        {fifty, fifty},
        {fifty + u8("y\nz"), fifty + u8("...")},
        {u8("\nPlan"), QString()},
        {QString(), QString()},
        {u8("a\r\nb"), u8("a\r\nb")},
        {u8("a\r\nb\nc"), u8("a\r\nb")},
        {u8("a\rb\nc"), u8("a\rb")},
        // Fifty emoji are fifty scalars (a hundred UTF-16 units): kept whole.
        {emoji.repeated(50), emoji.repeated(50)},
        {emoji.repeated(51), emoji.repeated(50) + u8("...")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        EXPECT_EQ(Memory::derivedTitle(c.content), c.title);
    }
}

TEST(Memory, ExplicitTitleOnlyWhenItSaysMoreThanTheText)
{
    const struct
    {
        std::optional<QString> title;
        QString content;
        std::optional<QString> shown;
    } cases[] = {
        {u8("Plan"), u8("Plan\nShip it"), std::nullopt},
        {u8("Budget"), u8("Plan\nShip it"), u8("Budget")},
        {u8(""), u8("Plan"), std::nullopt},
        {std::nullopt, u8("Plan"), std::nullopt},
        {u8("plan"), u8("Plan"), u8("plan")},
        {QString(50, QLatin1Char('x')) + u8("..."), QString(60, QLatin1Char('x')), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.value_or(u8("<none>")).toStdString());
        Memory item;
        item.title = c.title;
        item.content = c.content;
        EXPECT_EQ(item.explicitTitle(), c.shown);
    }
}
