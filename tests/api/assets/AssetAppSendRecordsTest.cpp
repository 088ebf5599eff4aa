/*
 * Checks the JSON of the requests that send an asset to another app or draft a message with it,
 * and of their answers. Requests are only written and compared with literal JSON; answers are
 * read, and in places written and read again to show that nothing is lost. Comparing parsed
 * documents makes the order of the keys irrelevant.
 */
#include "api/assets/AssetAppSendRecords.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

namespace quorell {
namespace {

using AssetsAPI::AppSendRequest;
using AssetsAPI::AppSendResult;
using AssetsAPI::SlackDraftAnswer;
using AssetsAPI::SlackDraftRequest;

TEST(AppSendRequest, WritesOptionalKeysOnlyWhenSet)
{
    AppSendRequest request{.app = QStringLiteral("notion"),
        .title = QStringLiteral("Plan"),
        .markdown = QStringLiteral("# Plan"),
        .connectedAccountId = QStringLiteral("acc-1")};
    // The unset page and content file have no key at all, while the empty file list is still
    // written as [].
    EXPECT_EQ(QJsonDocument(request.toJson()), QJsonDocument::fromJson(R"({"app": "notion", "title": "Plan",
        "markdown": "# Plan", "files": [], "connected_account_id": "acc-1"})"));

    request.parentPageId = QStringLiteral("page-1");
    request.contentFileId = QStringLiteral("f-2");
    // The second file has no checksum, so its object holds only source_file_id.
    request.files = {{.sourceFileId = QStringLiteral("f-1"), .checksum = QStringLiteral("ab12")},
        {.sourceFileId = QStringLiteral("f-2")}};
    EXPECT_EQ(QJsonDocument(request.toJson()), QJsonDocument::fromJson(R"({"app": "notion", "title": "Plan",
        "markdown": "# Plan", "parent_page_id": "page-1", "content_file_id": "f-2", "connected_account_id": "acc-1",
        "files": [{"source_file_id": "f-1", "checksum": "ab12"}, {"source_file_id": "f-2"}]})"));
}

TEST(SlackDraftRequest, WritesEveryKey)
{
    const SlackDraftRequest request{.channelId = QStringLiteral("C1"),
        .text = QStringLiteral("Look"),
        .files = {{.sourceFileId = QStringLiteral("f-1")}},
        .connectedAccountId = QStringLiteral("acc-1")};
    EXPECT_EQ(QJsonDocument(request.toJson()), QJsonDocument::fromJson(R"({"text": "Look", "channel_id": "C1",
        "files": [{"source_file_id": "f-1"}], "connected_account_id": "acc-1"})"));
}

TEST(AppSendResult, ReadsAnAbsentOrNullURLAsNone)
{
    // An absent key and a null both read as no URL; the third case shows a real one being kept.
    const struct
    {
        QByteArray json;
        std::optional<QUrl> url;
    } cases[] = {
        {R"({"status": "sent", "app": "notion"})", std::nullopt},
        {R"({"status": "sent", "app": "notion", "external_url": null})", std::nullopt},
        {R"({"status": "sent", "app": "notion", "external_url": "https://example.com/p/1"})",
            QUrl(QStringLiteral("https://example.com/p/1"))},
    };
    for (const auto &c : cases) {
        const auto result = json::decode<AppSendResult>(c.json);
        EXPECT_EQ(result.externalURL, c.url) << c.json.constData();
        EXPECT_EQ(json::read<AppSendResult>(result.toJson(), json::Location::root()), result);
    }
    // The first lacks app. The other two have a URL that is present but unusable: a host with a
    // space and an empty string fail the read and are not taken as none.
    EXPECT_FALSE(test::reads<AppSendResult>(R"({"status": "sent"})"));
    EXPECT_FALSE(test::reads<AppSendResult>(R"({"status": "sent", "app": "notion", "external_url": "http://a b"})"));
    EXPECT_FALSE(test::reads<AppSendResult>(R"({"status": "sent", "app": "notion", "external_url": ""})"));
}

TEST(SlackDraftAnswer, ReadsOptionalKeysAndFailsOnMissingOnes)
{
    // The two null keys read as unset, which is why the expected value names only the other two
    // fields.
    EXPECT_EQ(json::decode<SlackDraftAnswer>(R"({"status": "pending", "draft_id": "d-1", "error_code": null,
        "external_url": null})"),
        (SlackDraftAnswer{.draftId = QStringLiteral("d-1"), .status = QStringLiteral("pending")}));
    const auto full = json::decode<SlackDraftAnswer>(R"({"status": "failed", "draft_id": "d-1",
        "error_code": "not_in_channel", "external_url": "https://slack.example/d/1"})");
    EXPECT_EQ(full.errorCode, QStringLiteral("not_in_channel"));
    EXPECT_EQ(full.externalURL, QUrl(QStringLiteral("https://slack.example/d/1")));
    EXPECT_EQ(json::read<SlackDraftAnswer>(full.toJson(), json::Location::root()), full);

    // Leaves out each required key in turn, then gives a number as the URL, which fails although
    // the key is optional.
    EXPECT_FALSE(test::reads<SlackDraftAnswer>(R"({"status": "pending"})"));
    EXPECT_FALSE(test::reads<SlackDraftAnswer>(R"({"draft_id": "d-1"})"));
    EXPECT_FALSE(test::reads<SlackDraftAnswer>(R"({"status": "pending", "draft_id": "d-1", "external_url": 3})"));
}

} // namespace
} // namespace quorell
