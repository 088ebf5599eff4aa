// How an upload session cuts a file, and the sessions that are refused
// because their cut does not fit the file.

#include "api/assets/AssetUploadChunkLayout.h"

#include "api/assets/AssetUploadSessionRecords.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorell;

namespace {

// Fills only the id and the three numbers that describe the cut; the other fields keep their
// defaults. The numbers are not checked here, so impossible sessions can be built too.
AssetsAPI::UploadSession chunkLayoutSession(qint64 sizeBytes, qint64 chunkSize, qint64 chunkCount)
{
    AssetsAPI::UploadSession session;
    session.id = QStringLiteral("s1");
    session.sizeBytes = sizeBytes;
    session.chunkSize = chunkSize;
    session.chunkCount = chunkCount;
    return session;
}

} // namespace

TEST(AssetUploadChunkLayout, CutsTheFileByTheSession)
{
    // 35 bytes in chunks of 10 give three full chunks and a last one of 35 - 30 = 5 bytes. The
    // second argument is the size of the local file, which must agree with the session.
    const auto layout = AssetUploadChunkLayout::of(chunkLayoutSession(35, 10, 4), 35);
    ASSERT_TRUE(layout);
    const qint64 offsets[] = {0, 10, 20, 30};
    const qint64 lengths[] = {10, 10, 10, 5};
    for (qint64 index = 0; index < 4; ++index) {
        EXPECT_EQ(layout->offset(index), offsets[index]) << index;
        EXPECT_EQ(layout->length(index), lengths[index]) << index;
    }
    // When the size divides evenly the last chunk is a full one: its length is 10, not the
    // remainder 0.
    const auto exact = AssetUploadChunkLayout::of(chunkLayoutSession(30, 10, 3), 30);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->length(2), 10);
    // A file smaller than one chunk gives a single chunk of the file's own length.
    const auto single = AssetUploadChunkLayout::of(chunkLayoutSession(7, 10, 1), 7);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->length(0), 7);
}

TEST(AssetUploadChunkLayout, ConfirmsOnlyChunksOfTheFileEachOnce)
{
    const auto layout = AssetUploadChunkLayout::of(chunkLayoutSession(35, 10, 4), 35);
    ASSERT_TRUE(layout);
    // Bytes are summed over distinct valid indexes, in whatever order they arrive. {3, 3, 0, 0}
    // counts chunk 3 and chunk 0 once each, 5 + 10 = 15, and in the last row index 4 adds nothing
    // to the full 35.
    const std::pair<QList<qint64>, qint64> cases[] = {
        {{}, 0},
        {{0, 2}, 20},
        {{3}, 5},
        {{3, 3, 0, 0}, 15},
        // Past the last chunk or before the first: not a chunk of this file.
        {{4, 9, -1}, 0},
        {{0, 1, 2, 3, 4}, 35},
    };
    for (const auto &[received, bytes] : cases)
        EXPECT_EQ(layout->confirmedBytes(received), bytes) << received.size();
}

TEST(AssetUploadChunkLayout, RefusesSessionsThatDoNotFitTheFile)
{
    // Taken from the layout itself, so the rows at the limit move along if the cap changes.
    constexpr qint64 cap = AssetUploadChunkLayout::maxChunkBytes;
    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    struct Case
    {
        const char *what;
        AssetsAPI::UploadSession session;
        qint64 localSize;
        bool fits;
    };
    // Several refused rows are consistent apart from one rule. 40 bytes in 4 chunks of 10 is a
    // proper cut, but the local file has 35; one chunk of cap + 1 bytes covers its file, but
    // exceeds the cap. In the last row the count is rounded up as (huge - 1) / cap + 1, because
    // adding cap - 1 to huge first would overflow qint64; the layout has to accept that size as
    // well.
    const Case cases[] = {
        {"the file's own cut", chunkLayoutSession(35, 10, 4), 35, true},
        {"an empty file, no chunks", chunkLayoutSession(0, 10, 0), 0, true},
        {"chunks of the largest size", chunkLayoutSession(cap + 1, cap, 2), cap + 1, true},
        {"an empty file with a chunk", chunkLayoutSession(0, 10, 1), 0, false},
        {"no chunks for bytes", chunkLayoutSession(35, 10, 0), 35, false},
        {"a chunk too few", chunkLayoutSession(35, 10, 3), 35, false},
        {"a chunk too many", chunkLayoutSession(35, 10, 5), 35, false},
        {"a negative count", chunkLayoutSession(35, 10, -4), 35, false},
        {"a zero chunk size", chunkLayoutSession(35, 0, 4), 35, false},
        {"a negative chunk size", chunkLayoutSession(35, -10, -3), 35, false},
        {"a chunk above the cap", chunkLayoutSession(cap + 1, cap + 1, 1), cap + 1, false},
        {"another size than the file's", chunkLayoutSession(40, 10, 4), 35, false},
        {"the largest file in the largest chunks", chunkLayoutSession(huge, cap, (huge - 1) / cap + 1), huge, true},
    };
    // Checks only whether a layout is granted; offsets and lengths are covered by the first test.
    for (const Case &c : cases)
        EXPECT_EQ(AssetUploadChunkLayout::of(c.session, c.localSize).has_value(), c.fits) << c.what;
}
