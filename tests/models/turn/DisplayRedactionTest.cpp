// One display line from agent text: blanks collapsed, credentials masked,
// paths shortened, length capped.

#include "models/turn/DisplayRedaction.h"

#include "tests/models/TurnTestSupport.h"
#include "tests/support/SecretTexts.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

TEST(DisplayRedaction, MasksCredentials)
{
    struct Case
    {
        const char *text;
        const char *shown;
    };
    const Case cases[] = {
        {"Authorization: Bearer abc123", "Authorization=[redacted]"},
        {"curl -H \"authorization : Basic dXNlcjpw\" https://x.io", "curl -H \"Authorization=[redacted] https://x.io"},
        {"OPENAI_API_KEY=sk-abc", "OPENAI_API_KEY=[redacted]"},
        {"export AWS_SECRET_KEY: 'abc/def'", "export AWS_SECRET_KEY=[redacted]"},
        {"GITHUB_TOKEN=\"xyz\" make", "GITHUB_TOKEN=[redacted] make"},
        {"db_password='hunter2' ok", "db_password=[redacted] ok"},
        {"token: bearer abc", "token=[redacted]"},
        {"run --token abc123 now", "run --token [redacted] now"},
        {"run --api-key=abc", "run --api-key=[redacted]"},
        {"mysql -p hunter2 db", "mysql -p [redacted] db"},
        {"mysql -phunter2 db", "mysql -p[redacted] db"},
        {"use sk-proj-abcdefgh12345678 here", "use [redacted] here"},
        {"use sk-ant-api03-abcdefgh here", "use [redacted] here"},
        {"push ghp_abcdefghijklmnop", "push [redacted]"},
        {"github_pat_abcdefghij0123456789xy", "[redacted]"},
        {"xoxb-1234567890-abcdef", "[redacted]"},
        {"hf_abcdefghij12", "[redacted]"},
        {"glpat-abcdefghij", "[redacted]"},
        {"AKIAABCDEFGHIJKL", "[redacted]"},
        // Too short, or not a whole word: left alone.
        {"sk-abc", "sk-abc"},
        {"akiaabcdefghijkl", "akiaabcdefghijkl"},
        {"postgres://admin:pw@db.example.com/app", "postgres://[redacted]@db.example.com/app"},
        // Names that hold a secret word somewhere; one list of words and token
        // shapes with the log redactor.
        {"GITHUB_TOKEN_FILE=x SSH_PASSPHRASE: y", "GITHUB_TOKEN_FILE=[redacted] SSH_PASSPHRASE=[redacted]"},
        {"monkey=1 key_id=2", "monkey=1 key_id=[redacted]"},
        {"run --passwd abc", "run --passwd [redacted]"},
        // A letter in another form reads as its plain one ("𝐀" as "A"), as
        // "ATOKEN" would; an emoji starts no name.
        {"😀TOKEN=abc 𝐀TOKEN=abc", "😀TOKEN=[redacted] 𝐀TOKEN=[redacted]"},
        {"see eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NSJ9.c2ln now", "see [redacted] now"},
        // The rules of the log redactor: fields of JSON, escaped or not, with
        // blanks around the colon and values that look like paths; query
        // parameters, plain or percent-encoded; a Basic credential; a key block.
        {R"({"token" : "abc", "id": 7})", R"({"token" : "[redacted]", "id": 7})"},
        {R"({"refresh_token":"1//0gAbC-dEf"})", R"({"refresh_token":"[redacted]"})"},
        {R"(sent {"token":"abc"})", R"(sent {"token":"[redacted]"})"},
        {"open https://x.test/cb?code=4/0AbC&state=s", "open https://x.test/cb?code=[redacted]&state=s"},
        {"next=%2Fcb%3Ftoken%3Dabc%26lang%3Den", "next=%2Fcb%3Ftoken%3D[redacted]%26lang%3Den"},
        {"sent Basic ZGVwbG95OlpxN1h3MkxwOVJ0NFZuOEs= ok", "sent Basic [redacted] ok"},
        {"Basic auth is off", "Basic auth is off"},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl\nAAAA\n-----END OPENSSH PRIVATE KEY-----",
            "-----BEGIN OPENSSH PRIVATE KEY----- [redacted] -----END OPENSSH PRIVATE KEY-----"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(redactedForDisplay(u8(c.text), 200), u8(c.shown));
    }
}

TEST(DisplayRedaction, HidesEverySecretTheLogRedactorHides)
{
    for (const test::SecretText &c : test::secretTexts) {
        SCOPED_TRACE(c.text);
        const QString secret = u8(c.secret);
        const QString shown = redactedForDisplay(u8(c.text), 200);
        EXPECT_FALSE(shown.contains(secret)) << shown.toStdString();
        // Line by line too: a key block's body lines carry no marker of their own.
        for (const QString &line : redactedLines(u8(c.text), 200, 10))
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

TEST(DisplayRedaction, CollapsesBlanksAndShortensPaths)
{
    struct Case
    {
        const char *text;
        const char *shown;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\n ", ""},
        {"  ls \t -la\n\n  now ", "ls -la now"},
        {"cat /Users/alice/Documents/plan.md now", "cat ~/… now"},
        {"cd /home/bob/src && ls ~/notes", "cd ~/… && ls ~/…"},
        {"tail /tmp/build/x.log /private/tmp/a /var/folders/ab/c", "tail /tmp/… /tmp/… /tmp/…"},
        {"open src/app/main.cpp, then", "open …/main.cpp, then"},
        {"(see lib/util.c).", "(see …/util.c)."},
        {"/", "…"},
        {"https://example.com/a/b", "https://example.com/a/b"},
        {"a/b/c/", "…/c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(redactedForDisplay(u8(c.text), 200), u8(c.shown));
    }
}

TEST(DisplayRedaction, CapsTheLengthInCharacters)
{
    EXPECT_EQ(redactedForDisplay(u"abcdefghij", 10), u8("abcdefghij"));
    EXPECT_EQ(redactedForDisplay(u"abcdefghij", 5), u8("abcd…"));
    // The cut is trimmed before the ellipsis.
    EXPECT_EQ(redactedForDisplay(u"abc defgh", 5), u8("abc…"));
    // A cluster of several code points counts as one character.
    EXPECT_EQ(redactedForDisplay(u8("👍🏽👍🏽👍🏽"), 2), u8("👍🏽…"));
    EXPECT_EQ(redactedForDisplay(u"abc", 1), u8("…"));
}

TEST(DisplayRedaction, LinesKeepTheLastNonBlankOnes)
{
    EXPECT_EQ(redactedLines(u"one\n\n  two  \n\nthree token=x\n", 72, 2),
        QStringList({u8("two"), u8("three token=[redacted]")}));
    EXPECT_EQ(redactedLines(u"a\r\nb\u2028c", 72, 5), QStringList({u8("a"), u8("b"), u8("c")}));
    EXPECT_EQ(redactedLines(u"abcdef", 3, 5), QStringList({u8("ab…")}));
    EXPECT_TRUE(redactedLines(u" \n\t\n", 72, 5).isEmpty());
    EXPECT_EQ(redactedLines(u"cat id\n-----BEGIN RSA PRIVATE KEY-----\nMIIE\nAAAA\n-----END RSA PRIVATE KEY-----\ndone",
                  72, 9),
        QStringList({u8("cat id"), u8("-----BEGIN RSA PRIVATE KEY-----"), u8("[redacted]"),
            u8("-----END RSA PRIVATE KEY-----"), u8("done")}));
}

// Text a pattern engine would refuse (a lone surrogate) or give up on (long
// input) is still masked: what cannot be checked is not shown.
TEST(DisplayRedaction, MasksOddAndLongText)
{
    const QString lone = QStringLiteral("run --token S with password=S ") + QChar(0xD800);
    EXPECT_EQ(redactedForDisplay(lone, 200),
        QStringLiteral("run --token [redacted] with password=[redacted] ") + QChar(0xD800));

    const QString manyNames = QStringLiteral("key-").repeated(2000) + QStringLiteral(" token=SECRETVALUE");
    EXPECT_TRUE(redactedForDisplay(manyNames, 100000).endsWith(QLatin1String(" token=[redacted]")));

    const QString longName = QString(40000, u'a') + QStringLiteral("_TOKEN=SECRETVALUE");
    EXPECT_FALSE(redactedForDisplay(longName, 100000).contains(QLatin1String("SECRETVALUE")));
    const QString longValue = QStringLiteral("password=") + QString(40000, u'v') + QStringLiteral(" end");
    EXPECT_EQ(redactedForDisplay(longValue, 100000), QStringLiteral("password=[redacted] end"));
}
