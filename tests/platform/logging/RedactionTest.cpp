#include "platform/logging/Redaction.h"

#include <gtest/gtest.h>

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
        {"https://x.test/cb?code=1&access_token=abc&state=s", "https://x.test/cb?code=1&access_token=<redacted>&state=s"},
        // Key shapes anywhere.
        {"using sk-ant-api03-abcdefghijklmnop for the run", "using sk-<redacted> for the run"},
        {"ghp_0123456789abcdefghijABCDEFGHIJ0123 and xoxb-1234567890-abcdefghij",
            "ghp_<redacted> and xoxb-<redacted>"},
        {"AKIAIOSFODNN7EXAMPLE / figd_abcdefghijklmnopqrstu", "AKIA<redacted> / figd_<redacted>"},
        {"id token eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJl",
            "id token <redacted>"},
        // Ordinary text stays as it is.
        {"Loaded 12 threads for wyrle 3f1c in 120 ms", "Loaded 12 threads for wyrle 3f1c in 120 ms"},
        {"task-scheduler risk-assessment keyboard monkey business", "task-scheduler risk-assessment keyboard monkey business"},
        {R"({"token_count": 3, "tokens": ["a"], "name": "key"})", R"({"token_count": 3, "tokens": ["a"], "name": "key"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(redactSecrets(QString::fromUtf8(c.input)).toStdString(), std::string(c.expected));
    }
}
