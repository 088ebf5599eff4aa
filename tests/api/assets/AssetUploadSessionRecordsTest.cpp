// The records of the upload-session protocol and the upload's own errors.

#include "api/assets/AssetUploadSessionRecords.h"

#include "api/assets/AssetUploadError.h"
#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QSet>

using namespace quorell;
using namespace quorell::test;

TEST(AssetUploadSessionRecords, CreateRequestWritesEveryKey)
{
    // The MIME type is a null QString and still has to appear, as "": this request has no keys
    // that drop out when empty. The size, 5,000,000,000, does not fit in 32 bits, so narrowing on
    // the way to JSON would show.
    AssetsAPI::CreateUploadSessionRequest request;
    request.fileName = QStringLiteral("Q4 plan.key");
    request.mimeType = QString();
    request.sizeBytes = 5'000'000'000;
    request.checksum = QStringLiteral("ab");
    request.role = QStringLiteral("source");
    EXPECT_EQ(QJsonDocument(request.toJson()),
        QJsonDocument::fromJson(R"({"file_name":"Q4 plan.key","mime_type":"","size_bytes":5000000000,)"
                                R"("checksum":"ab","role":"source"})"));
}

TEST(AssetUploadSessionRecords, SessionReadsStrictlyWithAnOptionalFile)
{
    // The closing brace is left off on purpose: each use appends either "}" or a file entry with
    // its own brace.
    const QByteArray base = R"({"id":"s1","status":"open","size_bytes":35,"chunk_size":10,"chunk_count":4,)"
                            R"("received_chunks":[0,2])";
    const AssetsAPI::UploadSession session = json::decode<AssetsAPI::UploadSession>(base + "}");
    EXPECT_EQ(session.id, u"s1");
    EXPECT_EQ(session.sizeBytes, 35);
    EXPECT_EQ(session.chunkSize, 10);
    EXPECT_EQ(session.chunkCount, 4);
    EXPECT_EQ(session.receivedChunks, (QList<qint64>{0, 2}));
    EXPECT_FALSE(session.file);
    // A null file reads the same as an absent one, so neither counts as a finished upload's file.
    EXPECT_FALSE(json::decode<AssetsAPI::UploadSession>(base + R"(,"file":null})").file);
    const auto done =
        json::decode<AssetsAPI::UploadSession>(base + R"(,"file":{"id":"f1","asset_id":"a1","file_name":"x"}})");
    ASSERT_TRUE(done.file);
    EXPECT_EQ(done.file->id, u"f1");

    // Each row spoils one part of a session that would otherwise read. Numbers given as text are
    // not converted, whether in a plain field or inside received_chunks, and a null list is not
    // taken as an empty one. The last row shows that optional applies to the file as a whole: once
    // an object is there, an incomplete one fails the entire session.
    const std::pair<const char *, QByteArray> broken[] = {
        {"no id", R"({"status":"open","size_bytes":35,"chunk_size":10,"chunk_count":4,"received_chunks":[]})"},
        {"null received",
            R"({"id":"s","status":"open","size_bytes":35,"chunk_size":10,"chunk_count":4,)"
            R"("received_chunks":null})"},
        {"a text index",
            R"({"id":"s","status":"open","size_bytes":35,"chunk_size":10,"chunk_count":4,)"
            R"("received_chunks":["0"]})"},
        {"a text size",
            R"({"id":"s","status":"open","size_bytes":"35","chunk_size":10,"chunk_count":4,)"
            R"("received_chunks":[]})"},
        {"no status", R"({"id":"s","size_bytes":35,"chunk_size":10,"chunk_count":4,"received_chunks":[]})"},
        {"a broken file", base + R"(,"file":{"id":"f1"}})"},
    };
    // Each text is well-formed JSON, so a refusal comes from reading the record, not from parsing.
    for (const auto &[what, text] : broken)
        EXPECT_FALSE(reads<AssetsAPI::UploadSession>(text)) << what;

    EXPECT_EQ(json::decode<AssetsAPI::UploadedChunk>(R"({"chunk_index":3})").chunkIndex, 3);
    // The index must come under chunk_index; a similar key is not accepted in its place.
    EXPECT_FALSE(reads<AssetsAPI::UploadedChunk>(R"({"index":3})"));
}

// Covers the wording shown to the user, and equality and hashing by case.
TEST(AssetUploadSessionRecords, UploadErrorsSpeakToThePerson)
{
    const AssetUploadError changed(AssetUploadError::Case::fileChanged);
    EXPECT_EQ(changed.message(), u"The file changed while it was uploading. Choose it again.");
    EXPECT_EQ(changed, AssetUploadError(AssetUploadError::Case::fileChanged));
    EXPECT_NE(changed, AssetUploadError(AssetUploadError::Case::unusableSession));
    // Three errors go in, two of them equal, so two must remain. That only works if equal errors
    // also hash alike; otherwise the set could keep both copies of fileChanged.
    const QSet<AssetUploadError> distinct{changed, AssetUploadError(AssetUploadError::Case::fileChanged),
        AssetUploadError(AssetUploadError::Case::unusableSession)};
    EXPECT_EQ(distinct.size(), 2);
}
