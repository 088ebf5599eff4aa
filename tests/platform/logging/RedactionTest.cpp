#include "platform/logging/MessageHandler.h"
#include "platform/logging/Redaction.h"
#include "tests/support/SecretTexts.h"

#include <gtest/gtest.h>

#include <QtCore/QDebug>
#include <QtCore/QVariantMap>

using namespace quorell;

TEST(Redaction, RemovesSecretsAndKeepsTheRest)
{
    struct Case
    {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        // Bearer tokens and secret headers; the installation id is not secret.
        {"Authorization: Bearer eyJhbGciOi.abc-def_123", "Authorization: <redacted>"},
        {"sent with Bearer abc.def/ghi+jk== to /chat", "sent with Bearer <redacted> to /chat"},
        // Inside escaped JSON text, after an escaped line break.
        {R"({"detail":"failed\nBearer abc123\tAuthorization: Basic xyz"})",
            R"({"detail":"failed\nBearer <redacted>\tAuthorization: <redacted>"})"},
        {"X-Wyrle-Key: q83vEjRWeJASNFZ4kBI0VniQEjRWeJA=", "X-Wyrle-Key: <redacted>"},
        {"x-wyrle-key=abc; X-Installation-Id: 1f2e", "x-wyrle-key=<redacted>; X-Installation-Id: 1f2e"},
        {"Cookie: session=abc\nnext line", "Cookie: <redacted>\nnext line"},
        // JSON-ish fields, including escaped quotes inside the value.
        {R"({"api_key":"sk-abc","name":"Main"})", R"({"api_key":"<redacted>","name":"Main"})"},
        {R"({"password": "pa\"ss", "token_type": "Bearer"})", R"({"password": "<redacted>", "token_type": "Bearer"})"},
        {R"({"refresh_token":"r1","accessToken":"a1","key":"k"})",
            R"({"refresh_token":"<redacted>","accessToken":"<redacted>","key":"<redacted>"})"},
        {R"({"client_secret":"s","max_tokens":4096,"key_id":"kid"})",
            R"({"client_secret":"<redacted>","max_tokens":4096,"key_id":"kid"})"},
        {R"(("X-Wyrle-Key", "abc"))", R"(("X-Wyrle-Key", "<redacted>"))"},
        // The same printed by QDebug as a quoted string.
        {R"("{\"token\":\"t0k\",\"id\":\"7\"}")", R"("{\"token\":\"<redacted>\",\"id\":\"7\"}")"},
        {R"("{\"secret\":\"a\\\"b\"}")", R"("{\"secret\":\"<redacted>\"}")"},
        // Query strings and assignments.
        {"GET /v1/models?key=AIzaSyA-long-base64-value&alt=json", "GET /v1/models?key=<redacted>&alt=json"},
        {"https://x.test/cb?code=1&access_token=abc&state=s",
            "https://x.test/cb?code=<redacted>&access_token=<redacted>&state=s"},
        // Key shapes anywhere.
        {"using sk-ant-api03-abcdefghijklmnop for the run", "using sk-<redacted> for the run"},
        {"ghp_0123456789abcdefghijABCDEFGHIJ0123 and xoxb-1234567890-abcdefghij", "ghp_<redacted> and xoxb-<redacted>"},
        {"AKIAIOSFODNN7EXAMPLE / figd_abcdefghijklmnopqrstu", "AKIA<redacted> / figd_<redacted>"},
        {"id token eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJl", "id token <redacted>"},
        // Ordinary text stays as it is.
        {"Loaded 12 threads for wyrle 3f1c in 120 ms", "Loaded 12 threads for wyrle 3f1c in 120 ms"},
        {"task-scheduler risk-assessment keyboard monkey business",
            "task-scheduler risk-assessment keyboard monkey business"},
        {R"({"token_count": 3, "tokens": ["a"], "name": "key"})",
            R"({"token_count": 3, "tokens": ["a"], "name": "key"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.input)).toStdString(), std::string(c.expected));
    }
}

TEST(Redaction, MasksEveryCookieCredentialAndKeyShape)
{
    struct Case
    {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        {"Cookie: a=1; sessionid=S\nnext", "Cookie: <redacted>\nnext"},
        {"Set-Cookie: sid=S; Path=/; HttpOnly", "Set-Cookie: <redacted>"},
        {"clone https://user:S@host.test/repo.git", "clone https://<redacted>@host.test/repo.git"},
        {"postgres://admin:p@ss@db.test/app", "postgres://<redacted>@db.test/app"},
        {"mailto:me@host.test https://host.test/?q=a@b", "mailto:me@host.test https://host.test/?q=a@b"},
        {"GET /oauth/cb?code=S&state=1", "GET /oauth/cb?code=<redacted>&state=1"},
        {"blob?sv=2024&sig=S%2Bx&se=1", "blob?sv=2024&sig=<redacted>&se=1"},
        {"s3?X-Amz-Credential=A&X-Amz-Signature=S", "s3?X-Amz-Credential=<redacted>&X-Amz-Signature=<redacted>"},
        {"exit code=1 for task", "exit code=1 for task"},
        {"token: S", "token: <redacted>"},
        {"api_key = S next", "api_key = <redacted> next"},
        {"refresh_token: 'S two'", "refresh_token: '<redacted>'"},
        {"token: Bearer S", "token: <redacted>"},
        {"hf_abcdefghij12 glpat-abcdefghij npm_abcdefghij12", "hf_<redacted> glpat-<redacted> npm_<redacted>"},
        {"-----BEGIN RSA PRIVATE KEY-----\nMIIEpAIB\n-----END RSA PRIVATE KEY----- done",
            "-----BEGIN RSA PRIVATE KEY-----<redacted>-----END RSA PRIVATE KEY----- done"},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn", "-----BEGIN OPENSSH PRIVATE KEY-----<redacted>"},
        {"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----",
            "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----"},
        // Options with their value after a blank, Basic credentials without
        // a header, and a query string percent-encoded inside another.
        {"psql --password hunter2 --host db", "psql --password <redacted> --host db"},
        {"run --api-key 'a b' now", "run --api-key '<redacted>' now"},
        {"run --token --verbose", "run --token --verbose"},
        {"sent Basic ZGVwbG95OlpxN1h3MkxwOVJ0NFZuOEs= along", "sent Basic <redacted> along"},
        {"Basic auth is off; basic setup done", "Basic auth is off; basic setup done"},
        {"next=%2Fcb%3Ftoken%3DS3cr3t%26lang%3Den", "next=%2Fcb%3Ftoken%3D<redacted>%26lang%3Den"},
        {"next=%2Fcb%3Fapi_key%3dS3cr3t", "next=%2Fcb%3Fapi_key%3d<redacted>"},
        // Not secret names.
        {"monkey=3 keyboard: 4 key_id=5 tokens=6", "monkey=3 keyboard: 4 key_id=5 tokens=6"},
        {"privateKey=S accessKey: S", "privateKey=<redacted> accessKey: <redacted>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.input)).toStdString(), std::string(c.expected));
    }
}

TEST(Redaction, HidesEverySecretTheDisplayRedactorHides)
{
    for (const test::SecretText &c : test::secretTexts) {
        SCOPED_TRACE(c.text);
        const QString redacted = redactSecrets(QString::fromUtf8(c.text));
        EXPECT_FALSE(redacted.contains(QString::fromUtf8(c.secret))) << redacted.toStdString();
    }
}

TEST(Redaction, TheNamesSpellingStaysWhereTheValueIsMasked)
{
    struct Case
    {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        {"tok\u00e9n=S next", "tok\u00e9n=<redacted> next"},
        {"t\u200Boken=S next", "t\u200Boken=<redacted> next"},
        {"ssh -p 2222 host", "ssh -p 2222 host"},
        {"mkdir -p ./build /tmp/x", "mkdir -p ./build /tmp/x"},
        {"mysql -p hunter2 db", "mysql -p <redacted> db"},
        {"caf\u00e9 na\u00efve \U0001F600 stays", "caf\u00e9 na\u00efve \U0001F600 stays"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.input)).toStdString(), std::string(c.expected));
    }
}

TEST(Redaction, ABearerCredentialThatLooksLikeAnAssignmentIsMaskedWhole)
{
    const QString redacted = redactSecrets(QStringLiteral("Bearer token=Zq7Xw2Lp9Rt4Vn8K next"));
    EXPECT_FALSE(redacted.contains(QLatin1String("Zq7Xw2Lp9Rt4Vn8K"))) << redacted.toStdString();
    EXPECT_TRUE(redacted.endsWith(QLatin1String(" next"))) << redacted.toStdString();
}

TEST(Redaction, MasksAVariantMapAsQDebugPrintsIt)
{
    QString printed;
    QDebug(&printed) << QVariantMap{{QStringLiteral("access_token"), QStringLiteral("S3CR3T")},
        {QStringLiteral("expires_in"), 3600}, {QStringLiteral("client_secret"), QStringLiteral("X9Y8")}};
    const QString redacted = redactSecrets(printed);
    EXPECT_FALSE(redacted.contains(QLatin1String("S3CR3T"))) << redacted.toStdString();
    EXPECT_FALSE(redacted.contains(QLatin1String("X9Y8"))) << redacted.toStdString();
    EXPECT_TRUE(redacted.contains(QLatin1String("3600"))) << redacted.toStdString();
}

// Text no pattern engine would take: a lone surrogate, or input long enough for
// a backtracking search to give up. Nothing may get through.
TEST(Redaction, MasksTextThatIsOddOrLong)
{
    const QString loneSurrogate = QStringLiteral("token=SECRET ") + QChar(0xD800);
    EXPECT_FALSE(formatLogLine(QtWarningMsg, "quorell.api", loneSurrogate).contains("SECRET"));
    EXPECT_EQ(redactSecrets(QStringLiteral("Bearer abc ") + QChar(0xDC00) + QStringLiteral(" sk-abcdefghijklmnop")),
        QStringLiteral("Bearer <redacted> ") + QChar(0xDC00) + QStringLiteral(" sk-<redacted>"));

    const QString manyNames = QStringLiteral("key-").repeated(2000) + QStringLiteral(" token=SECRETVALUE");
    EXPECT_TRUE(redactSecrets(manyNames).endsWith(QLatin1String(" token=<redacted>")));

    const QString longValue =
        QStringLiteral(R"({"password":")") + QString(32768, u'x') + QStringLiteral(R"(","id":1})");
    EXPECT_EQ(redactSecrets(longValue), QStringLiteral(R"({"password":"<redacted>","id":1})"));

    const QString longWords = QString(1 << 17, u'a') + QStringLiteral(" key=V ") + QString(1 << 17, u'=');
    EXPECT_FALSE(redactSecrets(longWords).contains(QLatin1String("key=V")));

    // Repeats that would make a scan start over at every step take one pass.
    for (const char *piece :
        {"eyJ-", "\"token\":QVariant(", "Bearer ", "Basic ", "a://b", "-----BEGIN x", "token=\""}) {
        SCOPED_TRACE(piece);
        const QString repeated = QString::fromUtf8(piece).repeated(20000) + QStringLiteral(" ghp_abcdefghijklmnop");
        EXPECT_TRUE(redactSecrets(repeated).endsWith(QLatin1String(" ghp_<redacted>")));
    }
}
