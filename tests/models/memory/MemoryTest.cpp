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
