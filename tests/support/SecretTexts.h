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
    // Names that case, marks and invisible characters disguise.
    {"connect pwd=hunter2Zq7Xw2 host=db", "hunter2Zq7Xw2"},
    {"DB_PWD: hunter2Zq7Xw2", "hunter2Zq7Xw2"},
    {"tok\u00e9n=Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    {"toke\u0301n=Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    {"t\u200Boken=Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    {"pass\u00ADword: Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    {"\uFF34\uFF2F\uFF2B\uFF25\uFF2E=Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    {"{\"to\u200Dken\": \"Zq7Xw2Lp9Rt4Vn8K\"}", "Zq7Xw2Lp9Rt4Vn8K"},
    {"gh\u200Bp_Zq7Xw2Lp9Rt4Vn8KZq7Xw2Lp9Rt4 in the log", "Zq7Xw2Lp9Rt4Vn8K"},
    // The short password option, but not a port or a path after it.
    {"mysql -u root -p hunter2hunter2 app", "hunter2hunter2"},
    // Look-alike letters of other scripts in a name.
    {"{\"p\u0430ssword\": \"Zq7Xw2Lp9Rt4Vn8K\"}", "Zq7Xw2Lp9Rt4Vn8K"},
    {"tok\u0435n=Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    {"\u0420ASSWORD: Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    {"api_k\u03B5y=Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    // Names percent-encoded or escaped as JSON writes them.
    {"GET /cb?state=%7B%22password%22%3A%22Zq7Xw2Lp9Rt4Vn8K%22%7D", "Zq7Xw2Lp9Rt4Vn8K"},
    {R"({"\u0070assword": "Zq7Xw2Lp9Rt4Vn8K"})", "Zq7Xw2Lp9Rt4Vn8K"},
    {R"({"\u0074\u006F\u006B\u0065\u006E":"Zq7Xw2Lp9Rt4Vn8K"})", "Zq7Xw2Lp9Rt4Vn8K"},
    // Python's dictionaries.
    {"{'password': 'Zq7Xw2Lp9Rt4Vn8K', 'user': 'deploy'}", "Zq7Xw2Lp9Rt4Vn8K"},
    {"settings {'api_key': \"Zq7Xw2Lp9Rt4Vn8K\"}", "Zq7Xw2Lp9Rt4Vn8K"},
    // A user and password option of curl and the like.
    {"curl -u deploy:Zq7Xw2Lp9Rt4Vn8K https://x.test", "Zq7Xw2Lp9Rt4Vn8K"},
    {"curl --user deploy:Zq7Xw2Lp9Rt4Vn8K https://x.test", "Zq7Xw2Lp9Rt4Vn8K"},
    {"curl --proxy-user=deploy:Zq7Xw2Lp9Rt4Vn8K https://x.test", "Zq7Xw2Lp9Rt4Vn8K"},
    // A Digest authorization's parameters.
    {"Authorization: Digest username=\"deploy\", realm=\"x\", nonce=\"dcd98b7102dd2f0e\", uri=\"/\", "
     "response=\"6629fae49393a05397450978507c4ef1\"",
        "6629fae49393a05397450978507c4ef1"},
    // Tokens of Stripe and Slack.
    {"charged with sk_live_51Zq7Xw2Lp9Rt4Vn8KZq7Xw2", "Zq7Xw2Lp9Rt4Vn8K"},
    {"STRIPE=rk_test_51Zq7Xw2Lp9Rt4Vn8KZq7Xw2", "Zq7Xw2Lp9Rt4Vn8K"},
    {"posted to https://hooks.slack.com/services/T0000/B0000/Zq7Xw2Lp9Rt4Vn8KZq7Xw2Lp", "Zq7Xw2Lp9Rt4Vn8K"},
    {"app token xapp-1-A0123-4567-Zq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
    // A value on the line after its name.
    {"password:\n  Zq7Xw2Lp9Rt4Vn8K\nuser: deploy", "Zq7Xw2Lp9Rt4Vn8K"},
    {"token =\r\n\tZq7Xw2Lp9Rt4Vn8K", "Zq7Xw2Lp9Rt4Vn8K"},
};

} // namespace quorell::test
