/*
 * Checks that transfer records survive the trip between JSON and C++ and that bad input is refused
 * at the right place. One complete JSON text and its C++ counterpart serve as shared fixtures: the
 * field test compares them both ways, the failure test damages copies of the text, and the
 * file-list test edits a parsed copy. The smaller request and upload records are checked on their
 * own literals. Across the tests, absent optionals stay out of the output, while missing required
 * keys make the decode fail.
 */
#include "api/assets/AssetTransferRecords.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace quorell {
namespace {

using AssetsAPI::AssetTransfer;

// The failure test finds parts of this text by exact match, spacing included, so reformatting it
// breaks those cases. The size 9007199254740993 is 2^53 + 1, which a double cannot hold: a reader
// or writer going through double would yield ...992 and fail the comparison.
const QByteArray fullTransferJson = R"({
    "transfer_id": "tr-1", "status": "awaiting_upload", "target_wyrle_id": "w-2", "target_thread_id": "th-9",
    "role_id": "role-1", "custody": "server_blind", "target_asset_id": "as-3", "turn_id": "turn-4", "error": "none",
    "files": [{"source_file_id": "f-1", "target_file_id": "f-2", "file_name": "plan.txt",
               "size_bytes": 9007199254740993, "checksum": "ab", "uploaded": false,
               "source_enc_v": 3, "source_key_version": 7}],
    "crypto": {"member_user_id": "u-1", "source_bindings": ["w-1", "w-0"],
               "source_keys": [{"wyrle_id": "w-1", "key_version": 7, "wrapped_wck": "AAAA"}],
               "target": {"enc_v": 3, "wyrle_id": "w-2", "key_version": 2, "wrapped_wck": "BBBB"}}
})";

// Must be kept in step with the JSON above; a key added to one needs its field in the other.
const AssetTransfer fullTransfer{
    .transferId = QStringLiteral("tr-1"),
    .status = QStringLiteral("awaiting_upload"),
    .targetWyrleId = QStringLiteral("w-2"),
    .targetThreadId = QStringLiteral("th-9"),
    .roleId = QStringLiteral("role-1"),
    .custody = QStringLiteral("server_blind"),
    .targetAssetId = QStringLiteral("as-3"),
    .turnId = QStringLiteral("turn-4"),
    .error = QStringLiteral("none"),
    .files = {{.sourceFileId = QStringLiteral("f-1"),
        .targetFileId = QStringLiteral("f-2"),
        .fileName = QStringLiteral("plan.txt"),
        .sizeBytes = 9007199254740993,
        .checksum = QStringLiteral("ab"),
        .uploaded = false,
        .sourceEncV = 3,
        .sourceKeyVersion = 7}},
    .crypto = AssetTransfer::Crypto{.memberUserId = QStringLiteral("u-1"),
        .sourceBindings = {QStringLiteral("w-1"), QStringLiteral("w-0")},
        .sourceKeys = {{.wyrleId = QStringLiteral("w-1"), .keyVersion = 7, .wrappedWck = QStringLiteral("AAAA")}},
        .target = {.encV = 3, .wyrleId = QStringLiteral("w-2"), .keyVersion = 2, .wrappedWck = QStringLiteral("BBBB")}},
};

TEST(AssetsAPI, transferReadsEveryField)
{
    const auto transfer = json::decode<AssetTransfer>(fullTransferJson);
    EXPECT_EQ(transfer, fullTransfer);
    // The round trip alone would miss a key misspelled alike in reader and writer. The comparisons
    // before and after it tie both directions to the literal JSON.
    EXPECT_EQ(json::read<AssetTransfer>(transfer.toJson(), json::Location::root()), transfer);
    EXPECT_EQ(QJsonDocument(transfer.toJson()), QJsonDocument::fromJson(fullTransferJson));
}

TEST(AssetsAPI, transferOptionalsMayBeAbsentOrNull)
{
    // Mixes both ways of having no value: target_wyrle_id and source_enc_v are null, crypto and
    // source_key_version are absent. Each must end up as nullopt.
    const auto transfer = json::decode<AssetTransfer>(R"({"transfer_id": "tr-1", "status": "failed",
        "target_wyrle_id": null, "role_id": "r", "custody": "device", "files": [
        {"source_file_id": "a", "target_file_id": "b", "file_name": "n", "size_bytes": 0, "checksum": "c",
         "uploaded": true, "source_enc_v": null}]})");
    EXPECT_EQ(transfer.targetWyrleId, std::nullopt);
    EXPECT_EQ(transfer.crypto, std::nullopt);
    EXPECT_EQ(transfer.files.at(0).sourceEncV, std::nullopt);
    EXPECT_EQ(transfer.files.at(0).sourceKeyVersion, std::nullopt);
    // Nothing absent is written back, not even as null.
    const QJsonObject written = transfer.toJson();
    // Keys come back sorted. The null target_wyrle_id from the input is gone, so a round trip does
    // not preserve explicit nulls.
    EXPECT_EQ(written.keys(),
        (QStringList{QStringLiteral("custody"), QStringLiteral("files"), QStringLiteral("role_id"),
            QStringLiteral("status"), QStringLiteral("transfer_id")}));
    EXPECT_FALSE(
        written.value(QStringLiteral("files")).toArray().at(0).toObject().contains(QStringLiteral("source_enc_v")));

    // A target may lack wrapped_wck, unlike an entry of source_keys, where the failure test below
    // requires it.
    const auto target =
        json::decode<AssetTransfer::Crypto::Target>(R"({"enc_v": 1, "wyrle_id": "w", "key_version": 1})");
    EXPECT_EQ(target.wrappedWck, std::nullopt);
    EXPECT_FALSE(target.toJson().contains(QStringLiteral("wrapped_wck")));
}

TEST(AssetsAPI, transferFailuresNameTheKey)
{
    // Applies one edit to a copy of the full JSON and returns the path carried by the decode
    // error. If the text to replace is not found, the JSON stays valid and "no error" comes back,
    // so a stale pattern fails its assertion instead of passing unnoticed.
    const auto failurePath = [](const QByteArray &replace, const QByteArray &with) -> QString {
        QByteArray json = fullTransferJson;
        json.replace(replace, with);
        try {
            json::decode<AssetTransfer>(json);
        } catch (const json::JSONError &error) {
            return error.path();
        }
        return QStringLiteral("no error");
    };
    // The comma goes together with the key, so the text remains valid JSON and the failure comes
    // from the missing field, not from the parser.
    EXPECT_EQ(failurePath(R"("custody": "server_blind",)", ""), QStringLiteral("custody"));
    EXPECT_EQ(failurePath(R"("uploaded": false)", R"("uploaded": "no")"), QStringLiteral("files[0].uploaded"));
    EXPECT_EQ(failurePath(R"("source_enc_v": 3)", R"("source_enc_v": "3")"), QStringLiteral("files[0].source_enc_v"));
    // Renaming the key makes the expected one absent; the path names the key that was looked for,
    // with the array index of its entry.
    EXPECT_EQ(failurePath(R"("wrapped_wck": "AAAA")", R"("wrapped_cck": "AAAA")"),
        QStringLiteral("crypto.source_keys[0].wrapped_wck"));
    EXPECT_EQ(failurePath(R"("source_bindings": ["w-1", "w-0"],)", ""), QStringLiteral("crypto.source_bindings"));
    EXPECT_EQ(failurePath(R"("source_keys": [{"wyrle_id": "w-1", "key_version": 7, "wrapped_wck": "AAAA"}],)", ""),
        QStringLiteral("crypto.source_keys"));
    // The opening quote in the pattern keeps source_enc_v from matching, so only the target
    // changes. A fraction such as 3.5 is refused, not rounded.
    EXPECT_EQ(failurePath(R"("enc_v": 3)", R"("enc_v": 3.5)"), QStringLiteral("crypto.target.enc_v"));
}

// An empty list and a missing key are different: the first is a transfer without files, the second
// a failed decode.
TEST(AssetsAPI, transferReadsAnEmptyFileListButNeedsOne)
{
    QJsonObject object = test::object(fullTransferJson);
    // Inserting under an existing key replaces its value, so the original file entry is gone.
    object.insert(QStringLiteral("files"), QJsonArray());
    EXPECT_TRUE(json::decode<AssetTransfer>(QJsonDocument(object).toJson()).files.isEmpty());
    object.remove(QStringLiteral("files"));
    EXPECT_FALSE(test::reads<AssetTransfer>(QJsonDocument(object).toJson()));
}

// An unset instruction is left out entirely, not sent as null or as an empty string.
TEST(AssetsAPI, handoffAndFinalizeRequestsLeaveAnAbsentInstructionOut)
{
    AssetsAPI::CrossWyrleHandoffRequest handoff{.targetWyrleId = QStringLiteral("w-2"),
        .targetThreadId = QStringLiteral("t-2"),
        .roleId = QStringLiteral("r-1"),
        .clientMessageId = QStringLiteral("m-1")};
    EXPECT_EQ(QJsonDocument(handoff.toJson()), QJsonDocument::fromJson(R"({"target_wyrle_id": "w-2",
        "target_thread_id": "t-2", "role_id": "r-1", "client_message_id": "m-1"})"));
    handoff.instruction = QStringLiteral("Go");
    EXPECT_EQ(handoff.toJson().value(QStringLiteral("instruction")), QJsonValue(QStringLiteral("Go")));

    // With nothing set, finalize still produces an object, just one without keys.
    EXPECT_EQ(AssetsAPI::TransferFinalizeRequest{}.toJson(), QJsonObject());
    EXPECT_EQ(QJsonDocument(AssetsAPI::TransferFinalizeRequest{.instruction = QStringLiteral("Go")}.toJson()),
        QJsonDocument::fromJson(R"({"instruction": "Go"})"));
}

TEST(AssetsAPI, transferUploadNeedsBothKeys)
{
    EXPECT_EQ(json::decode<AssetsAPI::TransferUpload>(R"({"target_file_id": "f-2", "uploaded": true})"),
        (AssetsAPI::TransferUpload{.targetFileId = QStringLiteral("f-2"), .uploaded = true}));
    EXPECT_FALSE(test::reads<AssetsAPI::TransferUpload>(R"({"target_file_id": "f-2"})"));
    // Null does not stand in for a required value; it fails just as a missing key does.
    EXPECT_FALSE(test::reads<AssetsAPI::TransferUpload>(R"({"uploaded": true, "target_file_id": null})"));
}

} // namespace
} // namespace quorell
