#pragma once

// Texts that carry a secret in the spellings agents, tools and servers use,
// for every redactor to hide: the log redactor and the display redactor run
// the same table, so a spelling one of them learns the other keeps.
namespace quorell::test {

struct SecretText
{
    const char *text;
    // What must not be shown or logged.
    const char *secret;
};

inline constexpr SecretText secretTexts[] = {
    {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAABG5vbmU\nZq7Xw2Lp9Rt4Vn8KAAAAC3NzaC1lZDI1NTE5\n"
     "-----END OPENSSH PRIVATE KEY-----",
        "Zq7Xw2Lp9Rt4Vn8K"},
    {R"({"token" : "Zq7Xw2Lp9Rt4Vn8K", "id": 7})", "Zq7Xw2Lp9Rt4Vn8K"},
    {R"({"refresh_token":"1//0gZq7Xw2Lp9Rt4Vn8K"})", "Zq7Xw2Lp9Rt4Vn8K"},
    {"opened https://app.test/oauth/callback?code=4/0AZq7Xw2Lp9Rt4Vn8K&scope=email", "Zq7Xw2Lp9Rt4Vn8K"},
    {R"(body "{\"token\":\"Zq7Xw2Lp9Rt4Vn8K\",\"id\":7}")", "Zq7Xw2Lp9Rt4Vn8K"},
    {"psql --password hunter2Zq7Xw2 --host db", "hunter2Zq7Xw2"},
    {"curl -H 'X-Auth: Basic ZGVwbG95OlpxN1h3MkxwOVJ0NFZuOEs=' https://x.test", "ZGVwbG95OlpxN1h3MkxwOVJ0NFZuOEs"},
    {"sent Basic ZGVwbG95OlpxN1h3MkxwOVJ0NFZuOEs= along", "ZGVwbG95OlpxN1h3MkxwOVJ0NFZuOEs"},
    {"GET /login?next=https%3A%2F%2Fapp.test%2Fcb%3Ftoken%3DZq7Xw2Lp9Rt4Vn8K%26lang%3Den", "Zq7Xw2Lp9Rt4Vn8K"},
};

} // namespace quorell::test
