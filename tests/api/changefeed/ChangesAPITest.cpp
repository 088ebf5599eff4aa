/*
 * Pins down the change feed's request path, its page decoding and the query escaping the path
 * depends on. Escaping is checked alone, then inside whole paths, then on the target the fake
 * backend received. Decoded pages are compared as whole values, so a field not named in an
 * expected value must come out at its default.
 */
#include "api/changefeed/ChangesAPI.h"
#include "api/client/APIQueryValue.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

TEST(APIQueryValue, KeepsLettersMarksDigitsAndEncodesTheRestAsUTF8)
{
    // What is not kept becomes one %XX per UTF-8 byte: ¿ is C2 BF and gives two escapes, the long
    // dash three, the emoji four. A high surrogate without its partner has no UTF-8 form, so it
    // turns into U+FFFD, whose bytes are EF BF BD.
    const struct
    {
        QString text;
        QString encoded;
    } cases[] = {
        {QString(), QString()}, {QStringLiteral("Az09-._~"), QStringLiteral("Az09-._~")},
        {QStringLiteral("a b/c+d&e=f"), QStringLiteral("a%20b%2Fc%2Bd%26e%3Df")},
        {QStringLiteral("%?#:"), QStringLiteral("%25%3F%23%3A")},
        {u8("épŏch日本٣"), u8("épŏch日本٣")},              // letters and digits of any script
        {u8("e\u0301"), u8("e\u0301")},                    // a combining mark
        {u8("¿a—b"), QStringLiteral("%C2%BFa%E2%80%94b")}, // punctuation byte by byte
        {u8("\U0001F600"), QStringLiteral("%F0%9F%98%80")},
        {QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("%EF%BF%BDx")}, // never raw
    };
    for (const auto &c : cases)
        EXPECT_EQ(apiQueryValue(c.text), c.encoded) << qPrintable(c.text);
}

TEST(ChangesAPI, RequestBuilder)
{
    const EndpointPolicy policy{.requiresAuth = true, .decodeMode = APIDecodeMode::strict};
    // Numbers are written as given: zero, negatives and the largest 64-bit value pass without
    // clamping. An empty epoch still leaves its "epoch=" in the query.
    expectSpecCases({
        {ChangesAPI::changesSpec(42, QStringLiteral("e-1"), 200), "/changes?after=42&epoch=e-1&limit=200",
            HTTPMethod::get, policy},
        {ChangesAPI::changesSpec(0, QString(), 50), "/changes?after=0&epoch=&limit=50", HTTPMethod::get, policy},
        {ChangesAPI::changesSpec(-3, QStringLiteral("a b/c+d&e=f"), -1),
            "/changes?after=-3&epoch=a%20b%2Fc%2Bd%26e%3Df&limit=-1", HTTPMethod::get, policy},
        {ChangesAPI::changesSpec(9223372036854775807LL, u8("ép¿"), 1),
            "/changes?after=9223372036854775807&epoch=ép%C2%BF&limit=1", HTTPMethod::get, policy},
    });
}

TEST(ChangesAPI, DecodesPagesStrictly)
{
    // The argument starts with the changes array and may go on with more top-level keys:
    // [],"head":"7" makes a page whose head is a string.
    const auto page = [](const char *rest) {
        return QByteArray(R"({"enabled":true,"resync":false,"more":false,"changes":)") + rest + "}";
    };
    // A page is valid without epoch, next_cursor and head, but the next two checks show that more
    // and changes must be there even when the feed is disabled.
    EXPECT_TRUE(reads<ChangesAPI::Response>(R"({"enabled":false,"resync":false,"more":false,"changes":[]})"));
    EXPECT_FALSE(reads<ChangesAPI::Response>(R"({"enabled":false,"resync":false,"changes":[]})"));
    EXPECT_FALSE(reads<ChangesAPI::Response>(R"({"enabled":false,"resync":false,"more":false})"));
    EXPECT_FALSE(reads<ChangesAPI::Response>(page(R"([],"head":"7")")));
    EXPECT_FALSE(reads<ChangesAPI::Response>(page(R"([{"seq":1,"kind":"thread"}])")));
    // One good row does not save the page when the second has its seq as a string.
    EXPECT_FALSE(
        reads<ChangesAPI::Response>(page(R"([{"seq":1,"kind":"thread","at":"t"},{"seq":"2","kind":"k","at":"t"}])")));
    // An optional field may be missing, but a value of the wrong type still fails the page.
    EXPECT_FALSE(reads<ChangesAPI::Response>(page(R"([{"seq":1,"kind":"thread","at":"t","turn_id":5}])")));

    // For optional fields null reads the same as absent, and the unknown keys extra and x are
    // ignored.
    const auto nulls = json::decode<ChangesAPI::Response>(page(
        R"([{"seq":1,"kind":"turn","at":"2025-01-01T00:00:00Z","extra":1}],"epoch":null,"next_cursor":null,"head":null,"x":[])"));
    EXPECT_EQ(nulls,
        (ChangesAPI::Response{.enabled = true,
            .changes = {ChangesAPI::Row{.seq = 1,
                .kind = QStringLiteral("turn"),
                .at = QStringLiteral("2025-01-01T00:00:00Z")}}}));

    // 9007199254740993 is 2^53 + 1, which a double cannot hold: read through one it would become
    // 9007199254740992 and the comparison would fail. The row's at is kept as plain text, so even
    // "not a date" is accepted.
    const auto full = json::decode<ChangesAPI::Response>(R"({"enabled":true,"resync":true,"epoch":"ep","more":true,
        "next_cursor":9007199254740993,"head":12,"changes":[{"seq":9007199254740993,"kind":"turn","scope_id":"s",
        "wyrle_id":"w","old_wyrle_id":"ow","thread_id":"t","turn_id":"u","status":"running","pending":"approval",
        "origin_installation_id":"i","origin_request_id":"r","at":"not a date"}]})");
    const ChangesAPI::Row row{.seq = 9007199254740993LL,
        .kind = QStringLiteral("turn"),
        .scopeId = QStringLiteral("s"),
        .wyrleId = QStringLiteral("w"),
        .oldWyrleId = QStringLiteral("ow"),
        .threadId = QStringLiteral("t"),
        .turnId = QStringLiteral("u"),
        .status = QStringLiteral("running"),
        .pending = QStringLiteral("approval"),
        .originInstallationId = QStringLiteral("i"),
        .originRequestId = QStringLiteral("r"),
        .at = QStringLiteral("not a date")};
    EXPECT_EQ(full,
        (ChangesAPI::Response{.enabled = true,
            .resync = true,
            .epoch = QStringLiteral("ep"),
            .changes = {row},
            .nextCursor = 9007199254740993LL,
            .head = 12,
            .more = true}));
}

using ChangesAPIWire = APIClientFixture;

TEST_F(ChangesAPIWire, OnePageWithoutKeyOrBody)
{
    backend.on("GET", "/api/v1/changes")
        .always(
            fake::Reply::json(object(R"({"enabled":true,"resync":false,"more":false,"changes":[],"next_cursor":5})")));
    const auto page =
        runTask(client->request<ChangesAPI::Response>(ChangesAPI::changesSpec(4, QStringLiteral("a/b"), 100)));
    EXPECT_EQ(page.nextCursor, 5);
    const fake::Request &request = sent();
    // The slash in the epoch arrives as %2F, so the escape made in the spec survived the building
    // of the URL and was not escaped again into %252F.
    EXPECT_EQ(request.target, "/api/v1/changes?after=4&epoch=a%2Fb&limit=100");
    EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
    // This asks for the header to be absent, which is stricter than comparing its value with an
    // empty one.
    EXPECT_FALSE(request.hasHeader("X-Wyrle-Key"));
    EXPECT_TRUE(request.body.isEmpty());
}
