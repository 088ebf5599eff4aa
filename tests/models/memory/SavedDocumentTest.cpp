#include "models/memory/SavedDocument.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

QJsonObject savedDocumentJson()
{
    return test::object(R"({"id":"d1","provider":"notion","external_id":"n1","title":"Plan","saved_by":"Ada",
        "source_modified_at":"2026-01-04T10:00:00Z","saved_at":"2026-01-05T12:00:00Z","memories":3,
        "state":"current","include_subpages":true,"editable":false})");
}

QByteArray savedDocumentWith(const char *key, const QJsonValue &value)
{
    QJsonObject object = savedDocumentJson();
    object.insert(QString::fromUtf8(key), value);
    return QJsonDocument(object).toJson();
}

TEST(SavedDocument, ReadsStrictlyWithTheOptionalKeysLeftOut)
{
    const auto document = json::decode<SavedDocument>(QJsonDocument(savedDocumentJson()).toJson());
    EXPECT_EQ(document.state, SavedDocumentState::current);
    EXPECT_EQ(document.memories, 3);
    EXPECT_FALSE(document.url);
    EXPECT_FALSE(document.editUnavailable);
    EXPECT_TRUE(test::reads<SavedDocument>(savedDocumentWith("url", QJsonValue::Null)));
    EXPECT_TRUE(test::reads<SavedDocument>(savedDocumentWith("state", u8("source_gone"))));

    struct Case
    {
        const char *key;
        QJsonValue value;
    };
    for (const Case &bad : {Case{"state", u8("archived")}, Case{"state", u8("Current")}, Case{"memories", 2.5},
             Case{"memories", u8("3")}, Case{"editable", 1}, Case{"url", u8("")}, Case{"url", 7},
             Case{"saved_at", u8("2026-01-05")}, Case{"title", QJsonValue::Null}}) {
        EXPECT_FALSE(test::reads<SavedDocument>(savedDocumentWith(bad.key, bad.value))) << bad.key;
    }
}

TEST(SavedDocument, APreviewIgnoresKeysItDoesNotKnow)
{
    const auto preview =
        json::decode<SavedDocumentPreview>(R"({"title":"Plan","memories":4,"adds":2,"shared_wyrle":true,"later":"x"})");
    EXPECT_EQ(preview, (SavedDocumentPreview{.title = u8("Plan"), .memories = 4, .adds = 2, .sharedWyrle = true}));
    EXPECT_FALSE(test::reads<SavedDocumentPreview>(R"({"title":"Plan","memories":4,"adds":2})"));
}

TEST(SavedDocument, SourceLineNamesTheAppTitleDayAndState)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    SavedDocument document = json::decode<SavedDocument>(QJsonDocument(savedDocumentJson()).toJson());
    document.savedAt = QDateTime(QDate(2026, 1, 5), QTime(12, 0));
    EXPECT_EQ(document.sourceLine(us), u8("From Notion · Plan · Saved Jan 5, 2026"));
    document.state = SavedDocumentState::sourceGone;
    EXPECT_EQ(document.sourceLine(us), u8("From Notion · Plan · Saved Jan 5, 2026 · Source no longer available"));
    document.state = SavedDocumentState::notUpdating;
    EXPECT_TRUE(document.sourceLine(us).endsWith(u8(" · No longer updating")));

    document.state = SavedDocumentState::current;
    for (const char *provider : {"Notion", "google_drive", ""}) {
        document.provider = QString::fromUtf8(provider);
        EXPECT_TRUE(document.sourceLine(us).startsWith(u8("From Google Drive · "))) << provider;
    }
    document.title = u8("%1 and %2");
    EXPECT_TRUE(document.sourceLine(us).contains(u8("· %1 and %2 ·"))) << "a title is never a format";
}

} // namespace
} // namespace quorell
