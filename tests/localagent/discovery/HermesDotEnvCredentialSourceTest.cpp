// The Hermes ".env" as the discovery reads it: the line rules of a value, the
// port as a number, and reading only under a granted folder.

#include "localagent/discovery/HermesDotEnvCredentialSource.h"

#include "localagent/discovery/DecimalInteger.h"
#include "tests/localagent/discovery/GatewayHomeTree.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::hermesdotenvcredentialsourcetest {
namespace {

// A line counts only when the text before its first '=' is exactly the key, case included, once
// blanks are trimmed. The rest of the line is the value, so "a=b # not a comment" keeps its second
// '=' and its '#'. Quotes go only as a matching pair: a lone or mixed quote stays part of the
// value.
TEST(HermesDotEnvValue, TakesTheFirstLineOfTheKeyAndOnePairOfQuotes)
{
    // The first line of the key decides even when its value is empty, so "API_SERVER_KEY="
    // followed by a filled line gives nothing rather than "later". CRLF, a vertical tab and U+2028
    // end a line just as a newline does.
    const struct
    {
        const char *text;
        std::optional<QString> expected;
    } cases[] = {
        {"API_SERVER_KEY=sk-1", u"sk-1"_s},
        {"  API_SERVER_KEY  =  sk-1  ", u"sk-1"_s},
        {"API_SERVER_KEY=\"sk 1\"", u"sk 1"_s},
        {"API_SERVER_KEY='sk-1'", u"sk-1"_s},
        {"API_SERVER_KEY=\"sk-1'", u"\"sk-1'"_s},
        {"API_SERVER_KEY=\"", u"\""_s},
        {"API_SERVER_KEY=\"\"", std::nullopt},
        {"API_SERVER_KEY=a=b # not a comment", u"a=b # not a comment"_s},
        {"# API_SERVER_KEY=old\nAPI_SERVER_KEY=new", u"new"_s},
        {"OTHER=1\r\n\r\nAPI_SERVER_KEY=crlf\r\n", u"crlf"_s},
        {"OTHER=1\vAPI_SERVER_KEY=vt", u"vt"_s},
        {"OTHER=1\u2028API_SERVER_KEY=ls", u"ls"_s},
        {"API_SERVER_KEY=first\nAPI_SERVER_KEY=second", u"first"_s},
        {"API_SERVER_KEY=\nAPI_SERVER_KEY=later", std::nullopt},
        {"export API_SERVER_KEY=sk-1", std::nullopt},
        {"api_server_key=sk-1", std::nullopt},
        {"API_SERVER_KEY sk-1", std::nullopt},
        {"API_SERVER_KEYS=sk-1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HermesDotEnvCredentialSource::dotEnvValue(QString::fromUtf8(c.text), u"API_SERVER_KEY"_s), c.expected)
            << c.text;
}

// The parser checks the number, not the port range: 70000 and -1 pass here, and a caller has to
// refuse them. The limit is that of qint64, where one past 9223372036854775807 gives nothing
// instead of wrapping around. U+0669 is a digit in Unicode but not an ASCII one, so it is refused.
TEST(HermesDotEnvValue, APortIsADecimalIntegerAndNothingElse)
{
    const struct
    {
        const char *text;
        std::optional<qint64> expected;
    } cases[] = {
        {"9000", 9000},
        {"+9000", 9000},
        {"-1", -1},
        {"70000", 70000},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"90 00", std::nullopt},
        {"0x2328", std::nullopt},
        {"9000abc", std::nullopt},
        {"\u0669", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalProviderDiscovery::decimalInteger(QString::fromUtf8(c.text)), c.expected) << c.text;
}

class HermesDotEnvCredentialSourceTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a home folder.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    test::GatewayHomeTree home;
};

TEST_F(HermesDotEnvCredentialSourceTest, ReadsTheKeyAndPortOnlyUnderAGrant)
{
    // The file stays the same for both sources below, so only the granted folder can explain a
    // different answer.
    home.write(u".hermes/.env"_s, "API_SERVER_PORT=9000\nAPI_SERVER_KEY=\"sk-hermes\"\n");
    const HermesDotEnvCredentialSource granted(home.files({home.path() + u"/.hermes"_s}));
    EXPECT_EQ(granted.configDirectory(), home.path() + u"/.hermes"_s);
    EXPECT_EQ(granted.apiKey(), u"sk-hermes"_s);
    EXPECT_EQ(granted.port(), 9000);

    // The grant covers a sibling folder, so the file exists but gives neither key nor port.
    const HermesDotEnvCredentialSource ungranted(home.files({home.path() + u"/Projects"_s}));
    EXPECT_EQ(ungranted.apiKey(), std::nullopt);
    EXPECT_EQ(ungranted.port(), std::nullopt);
}

TEST_F(HermesDotEnvCredentialSourceTest, TheRuntimesOwnHomeWinsAndAnUnreadableFileIsNothing)
{
    // Both files exist and the grant on the home folder covers both, which leaves HERMES_HOME
    // alone to decide which one is read.
    home.write(u".hermes/.env"_s, "API_SERVER_KEY=default-home");
    home.write(u"hermes-home/.env"_s, "API_SERVER_KEY=own-home\nAPI_SERVER_PORT=abc");
    const HermesDotEnvCredentialSource own(
        home.files({home.path()}, {{"HERMES_HOME", home.path() + u"/hermes-home"_s}}));
    EXPECT_EQ(own.configDirectory(), home.path() + u"/hermes-home"_s);
    EXPECT_EQ(own.apiKey(), u"own-home"_s);
    // A port that is no number is dropped by itself; the key from the same file is still returned.
    EXPECT_EQ(own.port(), std::nullopt);

    // The bytes FF and FE never occur in UTF-8. The key must then be absent, not a string of
    // replacement characters.
    home.write(u".hermes/.env"_s, "API_SERVER_KEY=\xff\xfe");
    EXPECT_EQ(HermesDotEnvCredentialSource(home.files({home.path()})).apiKey(), std::nullopt);
    home.write(u".hermes/.env"_s, QByteArray(LocalGatewayFiles::maximumFileBytes + 1, '#'));
    EXPECT_EQ(HermesDotEnvCredentialSource(home.files({home.path()})).apiKey(), std::nullopt);
}

} // namespace
} // namespace quorell::hermesdotenvcredentialsourcetest
