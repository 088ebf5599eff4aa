/*
 * Checks the helpers that read numbers out of download response headers: a strict decimal parser,
 * the total length of a file and the server's chunk size. The total also depends on the offset the
 * request started from, so the same headers can give a total at one offset and nothing at another.
 * A value that cannot be used comes back as an empty optional, so a caller can tell it from a real
 * zero.
 */
#include "api/client/downloads/DownloadHeaders.h"

#include "platform/net/HTTPHeaders.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorell;

TEST(DownloadHeaders, NumbersAreAnOptionalSignAndDigitsWithinSixtyFourBits)
{
    // The lowest value has a magnitude one above the highest, so reading the digits as a positive
    // qint64 and then negating would lose it. One past the highest must give nothing, not wrap
    // round.
    const struct
    {
        QByteArray text;
        std::optional<qint64> value;
    } cases[] = {
        {"0", 0}, {"26214400", 26214400}, {"+42", 42}, {"-7", -7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()}, {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"*", std::nullopt},
        {" 42", std::nullopt}, {"42 ", std::nullopt}, {"4.2", std::nullopt}, {"0x10", std::nullopt},
        {"--1", std::nullopt}, {"\xd9\xa3", std::nullopt}, // a non-ASCII digit
    };
    for (const auto &c : cases)
        EXPECT_EQ(downloadheaders::parseNumber(c.text), c.value) << c.text.toStdString();
}

TEST(DownloadHeaders, TotalComesFromContentLengthAtTheStartAndContentRangeLater)
{
    EXPECT_EQ(downloadheaders::totalLength(net::HTTPHeaders{{"Content-Length", "100"}}, 0), 100);
    // At offset 0 a Content-Range is not consulted, even when it names a total.
    EXPECT_EQ(downloadheaders::totalLength(net::HTTPHeaders{{"Content-Range", "bytes 0-99/100"}}, 0), std::nullopt);

    // The last byte is counted from zero, so 26214399 goes with a total of 26214400.
    const struct
    {
        QByteArray contentRange;
        std::optional<qint64> total;
    } cases[] = {
        {"bytes 8388608-26214399/26214400", 26214400},
        {"bytes 8388608-26214399/26214400/", 26214400}, // empty pieces are dropped
        {"bytes 8388608-26214399/*", std::nullopt},
        {"bytes 8388608-26214399", std::nullopt},
        {"bytes 4194304-26214399/26214400", std::nullopt},  // starts elsewhere
        {"bytes 83886080-26214399/26214400", std::nullopt}, // only a prefix matches
        {"Bytes 8388608-26214399/26214400", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(downloadheaders::totalLength(net::HTTPHeaders{{"Content-Range", c.contentRange}}, 8388608), c.total)
            << c.contentRange.toStdString();
    }
    // A reply from a later offset counts just the bytes still to come in its Content-Length, so
    // 100 here is no total.
    EXPECT_EQ(downloadheaders::totalLength(net::HTTPHeaders{{"Content-Length", "100"}}, 8388608), std::nullopt);
}

TEST(DownloadHeaders, ChunkSizeCountsOnlyAbovePositiveNumbers)
{
    EXPECT_EQ(downloadheaders::chunkSize(net::HTTPHeaders{{"X-Quorell-Chunk-Size", "4194304"}}), 4194304);
    // Header names match in either case, and the parser's optional plus sign is accepted here too.
    EXPECT_EQ(downloadheaders::chunkSize(net::HTTPHeaders{{"x-quorell-chunk-size", "+1"}}), 1);
    for (const char *text : {"0", "-4194304", "abc", ""})
        EXPECT_EQ(downloadheaders::chunkSize(net::HTTPHeaders{{"X-Quorell-Chunk-Size", text}}), std::nullopt) << text;
    EXPECT_EQ(downloadheaders::chunkSize(net::HTTPHeaders{}), std::nullopt);
}
