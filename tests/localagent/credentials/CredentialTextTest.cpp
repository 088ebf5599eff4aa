// Key-value lines, AWS key pairs, key-like tokens and URL origins out of
// pasted or found text: good, malformed and hostile texts.

#include "localagent/credentials/CredentialText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::credentials;
using namespace Qt::StringLiterals;

namespace quorell::credentialtexttest {
namespace {

TEST(CredentialText, KeyValueLines)
{
    struct Case
    {
        QString text;
        QHash<QString, QString> expected;
    };
    const Case cases[] = {
        {u"Name = value"_s, {{u"name"_s, u"value"_s}}},
        {u"  name:\tvalue  "_s, {{u"name"_s, u"value"_s}}},
        // The earlier of ":" and "=" splits the line.
        {u"url=https://host:443"_s, {{u"url"_s, u"https://host:443"_s}}},
        {u"a:b=c"_s, {{u"a"_s, u"b=c"_s}}},
        // Quotes are kept; the last of two equal keys wins, whatever its case.
        {u"k=\"1\"\nK=2"_s, {{u"k"_s, u"2"_s}}},
        // Comments, headers, blank sides and lines without a separator.
        {u"# a=b\n[c=d]\n=e\nf=\n   \nplain words"_s, {}},
        // Every kind of line break ends a line, so none is left in a value.
        {u"a=1\r\nb=2\rc=3\u2028d=4\u0085e=5"_s,
            {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}, {u"c"_s, u"3"_s}, {u"d"_s, u"4"_s}, {u"e"_s, u"5"_s}}},
        {u""_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseKeyValueText(c.text), c.expected);
    }
}

TEST(CredentialText, AWSKeyFields)
{
    struct Case
    {
        QString text;
        std::optional<AWSKeyFields> expected;
    };
    const Case cases[] = {
        {u"aws_access_key_id = AKIDEXAMPLE\naws_secret_access_key = s3cr3t\nregion = eu-west-1\n"_s,
            AWSKeyFields{u"AKIDEXAMPLE"_s, u"s3cr3t"_s, u"eu-west-1"_s}},
        // Environment lines, with "=" or with ":".
        {u"AWS_ACCESS_KEY_ID=AKID\nAWS_SECRET_ACCESS_KEY=abc/def+ghi=\nAWS_REGION=us-east-2"_s,
            AWSKeyFields{u"AKID"_s, u"abc/def+ghi="_s, u"us-east-2"_s}},
        {u"AWS_ACCESS_KEY_ID: AKID\r\nAWS_SECRET_ACCESS_KEY: secret\r\n"_s,
            AWSKeyFields{u"AKID"_s, u"secret"_s, std::nullopt}},
        // The names without the prefix; "region" before "aws_region" before
        // "default_region", wherever they stand.
        {u"default_region=ap-south-1\naws_region=eu-west-3\naccess_key_id=A\nsecret_access_key=S\nregion=us-east-1"_s,
            AWSKeyFields{u"A"_s, u"S"_s, u"us-east-1"_s}},
        {u"access_key_id=A\nsecret_access_key=S\ndefault_region=ap-south-1"_s,
            AWSKeyFields{u"A"_s, u"S"_s, u"ap-south-1"_s}},
        // A region only in AWS's form: the form makes it a host name.
        {u"access_key_id=A\nsecret_access_key=S\nregion=us-east-1.evil.example/#"_s,
            AWSKeyFields{u"A"_s, u"S"_s, std::nullopt}},
        {u"access_key_id=A\nsecret_access_key=S\nregion=US-EAST-1"_s, AWSKeyFields{u"A"_s, u"S"_s, std::nullopt}},
        // The prefixed name wins over the plain one.
        {u"access_key_id=plain\naws_access_key_id=prefixed\nsecret_access_key=S"_s,
            AWSKeyFields{u"prefixed"_s, u"S"_s, std::nullopt}},
        // Without the secret, or with it commented out: nothing.
        {u"aws_access_key_id = AKID\nregion = eu-west-1"_s, std::nullopt},
        {u"aws_access_key_id = AKID\n# aws_secret_access_key = s"_s, std::nullopt},
        {u"aws_access_key_id = AKID\naws_secret_access_key ="_s, std::nullopt},
        // JSON keeps its quotes around the names.
        {u"{\"aws_access_key_id\": \"A\", \"aws_secret_access_key\": \"S\"}"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseAWSKeyFields(c.text), c.expected);
    }
}

TEST(CredentialText, FirstKeyLikeToken)
{
    const QString key1 = u"0123456789abcdef0123456789abcdef"_s;
    const QString key2 = u"fedcba9876543210fedcba9876543210"_s;
    struct Case
    {
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {u"KEY1: "_s + key1 + u"\nKEY2: "_s + key2, key1},
        {u"::"_s + key2 + u"::"_s, key2},
        {u"Endpoint https://res.openai.azure.com/ Location eastus Resource name\n"_s, std::nullopt},
        {u"endpoint\tRESOURCE\u00a0location "_s + key1, key1},
        // Seven characters are too few; eight are enough, counted as a
        // person counts them.
        {u"abcdefg"_s, std::nullopt},
        {u"abcdefgh"_s, u"abcdefgh"_s},
        {u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(firstKeyLikeToken(c.text), c.expected);
    }
}

TEST(CredentialText, URLOrigin)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {u"https://res.openai.azure.com:8443/openai/deployments?api-version=1#x"_s, u"https://res.openai.azure.com"_s},
        {u"https://user:pass@res.example.com/"_s, u"https://res.example.com"_s},
        {u"http://127.0.0.1:8080"_s, u"http://127.0.0.1"_s},
        // No URL, or no host: the text as it came.
        {u"res.openai.azure.com"_s, u"res.openai.azure.com"_s},
        {u"not a url"_s, u"not a url"_s},
        {u"mailto:someone@example.com"_s, u"mailto:someone@example.com"_s},
        {u"file:///etc/passwd"_s, u"file:///etc/passwd"_s},
        {u"https://exa mple.com/"_s, u"https://exa mple.com/"_s},
        {u""_s, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(urlOrigin(c.text), c.expected);
    }
}

} // namespace
} // namespace quorell::credentialtexttest
