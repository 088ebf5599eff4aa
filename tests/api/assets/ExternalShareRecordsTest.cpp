/*
 * Pins down the JSON of the external share records: what the create request writes, and what the
 * draft, upload, activation and revocation replies accept. Accepted input goes through
 * json::decode and is compared with a record built by hand; refused input goes through
 * test::reads, which must give false. The tests use no client and share no state, so they can run
 * in any order. Strictness is the common theme: a missing or null required key fails the whole
 * record.
 */
#include "api/assets/ExternalShareRecords.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace quorell {
namespace {

using AssetsAPI::CreateExternalShareRequest;
using AssetsAPI::ExternalShareActivation;
using AssetsAPI::ExternalShareDraft;
using AssetsAPI::ExternalShareRevocation;
using AssetsAPI::ExternalShareUpload;

TEST(CreateExternalShareRequest, WritesEveryKeyAndTheChecksumOnlyWhenKnown)
{
    // The two files differ on purpose: the second has no checksum and a size of 0. The time
    // carries 890 milliseconds, which the body must drop to give 05:06:07Z.
    CreateExternalShareRequest request{
        .expiresAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC),
        .allowDownload = false,
        .grantSecret = QStringLiteral("c2VjcmV0"),
        .encryptedShareManifest = QStringLiteral("bWFuaWZlc3Q="),
        .files = {{.sourceFileId = QStringLiteral("f-1"), .checksum = QStringLiteral("ab"), .ciphertextSize = 2076},
            {.sourceFileId = QStringLiteral("f-2"), .ciphertextSize = 0}},
        .reviewedFileIds = {QStringLiteral("f-1")},
    };
    // The absent checksum loses its key, but the size 0 is written, since zero is a value and not
    // an absence.
    EXPECT_EQ(QJsonDocument(request.toJson()), QJsonDocument::fromJson(R"({"expires_at": "2026-03-04T05:06:07Z",
        "allow_download": false, "grant_secret": "c2VjcmV0", "encrypted_share_manifest": "bWFuaWZlc3Q=",
        "files": [{"source_file_id": "f-1", "checksum": "ab", "ciphertext_size": 2076},
                  {"source_file_id": "f-2", "ciphertext_size": 0}],
        "reviewed_file_ids": ["f-1"]})"));

    // With both lists cleared the keys must still be there, holding empty arrays. A missing key
    // would read as an undefined value, which does not equal an empty array.
    request.files.clear();
    request.reviewedFileIds.clear();
    const QJsonObject empty = request.toJson();
    EXPECT_EQ(empty.value(QStringLiteral("files")), QJsonValue(QJsonArray()));
    EXPECT_EQ(empty.value(QStringLiteral("reviewed_file_ids")), QJsonValue(QJsonArray()));
}

TEST(ExternalShareDraft, ReadsSlotsAndNeedsTheFilesKey)
{
    const auto draft = json::decode<ExternalShareDraft>(R"({"id": "s-1", "state": "draft", "files": [
        {"id": "slot-1", "position": 0, "ciphertext_size": 2076, "uploaded": false}]})");
    EXPECT_EQ(draft,
        (ExternalShareDraft{.id = QStringLiteral("s-1"),
            .state = QStringLiteral("draft"),
            .files = {{.id = QStringLiteral("slot-1"), .position = 0, .ciphertextSize = 2076, .uploaded = false}}}));
    // Writing the draft and reading it back must give an equal record, so toJson and the reader
    // have to change together.
    EXPECT_EQ(json::read<ExternalShareDraft>(draft.toJson(), json::Location::root()), draft);

    // An empty list of files is valid and the state may be any text, while a files key that is
    // missing or null is refused.
    EXPECT_TRUE(json::decode<ExternalShareDraft>(R"({"id": "s-1", "state": "x", "files": []})").files.isEmpty());
    EXPECT_FALSE(test::reads<ExternalShareDraft>(R"({"id": "s-1", "state": "draft"})"));
    EXPECT_FALSE(test::reads<ExternalShareDraft>(R"({"id": "s-1", "state": "draft", "files": null})"));
    // The slot lacks "uploaded", and that fails the draft as a whole instead of dropping the slot.
    EXPECT_FALSE(test::reads<ExternalShareDraft>(R"({"id": "s-1", "state": "draft", "files": [
        {"id": "slot-1", "position": 0, "ciphertext_size": 2076}]})"));
}

TEST(ExternalShareActivation, KeepsTheViewerURLAsTextAndTakesFractionalSeconds)
{
    // The viewer URL is kept as it came, fragment included, without being checked as a URL. The
    // expiry keeps its 250 milliseconds, although the create request writes whole seconds.
    const auto activation = json::decode<ExternalShareActivation>(R"({"id": "s-1", "state": "active",
        "expires_at": "2026-03-04T05:06:07.250Z", "viewer_url": "not a url#k=AA"})");
    EXPECT_EQ(activation.viewerUrl, QStringLiteral("not a url#k=AA"));
    EXPECT_EQ(activation.expiresAt, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 250), Qt::UTC));

    // The expiry is a real date, unlike the URL: text that does not parse and a missing key are
    // both refused.
    EXPECT_FALSE(test::reads<ExternalShareActivation>(R"({"id": "s-1", "state": "active",
        "expires_at": "tomorrow", "viewer_url": "https://v.example/s"})"));
    EXPECT_FALSE(test::reads<ExternalShareActivation>(R"({"id": "s-1", "state": "active",
        "viewer_url": "https://v.example/s"})"));
}

TEST(ExternalShareRecords, UploadAndRevocationNeedBothKeys)
{
    EXPECT_EQ(json::decode<ExternalShareUpload>(R"({"id": "slot-1", "uploaded": true})"),
        (ExternalShareUpload{.id = QStringLiteral("slot-1"), .uploaded = true}));
    // Each key is left out in turn, so neither can quietly fall back to a default.
    EXPECT_FALSE(test::reads<ExternalShareUpload>(R"({"id": "slot-1"})"));
    EXPECT_FALSE(test::reads<ExternalShareUpload>(R"({"uploaded": true})"));

    // The state is free text.
    EXPECT_EQ(json::decode<ExternalShareRevocation>(R"({"id": "s-1", "state": "gone?"})"),
        (ExternalShareRevocation{.id = QStringLiteral("s-1"), .state = QStringLiteral("gone?")}));
    // Any text will do as a state, but null is not text.
    EXPECT_FALSE(test::reads<ExternalShareRevocation>(R"({"id": "s-1", "state": null})"));
}

} // namespace
} // namespace quorell
