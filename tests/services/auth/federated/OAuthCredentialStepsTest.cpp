/*
 * Checks the separate steps of a federated sign-in: building the handler URL, reading the link out
 * of the callback, building the exchange request and turning its reply into a credential. Each
 * step is called directly with literal input, so no network or event loop takes part. The URL
 * builders and the link reader report unusable input as an empty optional, while
 * credentialFromExchange throws OAuthCredentialError. The table tests keep the expected outcome
 * beside the input and print the input on failure, so a new case is usually one more row.
 */
#include "services/auth/federated/OAuthCredentialError.h"
#include "services/auth/federated/OAuthCredentialSteps.h"

#include "base/json/Document.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The raw "key=value" pieces of a URL's query, as sent.
QMap<QString, QString> rawQueryPairs(const QUrl &url)
{
    // A repeated key keeps its last value, so comparing this map cannot show that a key was sent
    // twice.
    QMap<QString, QString> pairs;
    // FullyEncoded leaves the percent escapes in place; a decoded query would hide whether a value
    // had been escaped.
    for (const QString &piece : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
        // Only the first equals sign splits, so "a=b=c" gives "a" and "b=c". Without one the index
        // is -1, and left(-1) and mid(0) both return the whole piece, so "flag" maps to itself.
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        pairs.insert(piece.left(equals), piece.mid(equals + 1));
    }
    return pairs;
}

// A complete request that tests copy and then change field by field. It has two scopes so that the
// separator between them shows in the URL.
oauth::HandlerRequest sampleHandlerRequest()
{
    return {.domain = QStringLiteral("proj-1.auth.example"),
        .apiKey = QStringLiteral("AIza-key_1"),
        .bundleIdentifier = QStringLiteral("com.quorell.app"),
        .clientId = QStringLiteral("123-abc.apps.example.com"),
        .sessionId = QStringLiteral("8D3C0F4E-1111-4B5A-9C2D-0123456789AB"),
        .eventId = QStringLiteral("00000000-2222-4B5A-9C2D-0123456789AB"),
        .providerId = QStringLiteral("google.com"),
        .scopes = {QStringLiteral("email"), QStringLiteral("profile")}};
}

// Escapes the ampersand, equals sign and percent sign too, so a whole URL fits inside one query
// value. Each nesting level needs its own call: "a%2Fb" becomes "a%252Fb", and "a%25252Fb" after a
// second one. The result is plain ASCII, so fromLatin1 loses nothing.
QString encodedQueryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

TEST(OAuthCredentialSteps, CallbackSchemeReversesTheClientIdsParts)
{
    // Only dots separate parts: the hyphen in "123-abc" stays where it is, and a name without a
    // dot comes back unchanged.
    EXPECT_EQ(oauth::callbackScheme(QStringLiteral("a.b.c")), QStringLiteral("c.b.a"));
    EXPECT_EQ(oauth::callbackScheme(QStringLiteral("123-abc.apps.example.com")),
        QStringLiteral("com.example.apps.123-abc"));
    EXPECT_EQ(oauth::callbackScheme(QStringLiteral("single")), QStringLiteral("single"));
}

TEST(OAuthCredentialSteps, HandlerUrlCarriesEveryPair)
{
    const std::optional<QUrl> url = oauth::hostedHandlerUrl(sampleHandlerRequest());
    // Must be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), QStringLiteral("https"));
    EXPECT_EQ(url->host(), QStringLiteral("proj-1.auth.example"));
    EXPECT_EQ(url->path(), QStringLiteral("/__/auth/handler"));
    // Compared as a whole map, so a missing pair and an unexpected extra one both fail. The order
    // of the pairs is not checked.
    const QMap<QString, QString> expected{
        {QStringLiteral("apiKey"), QStringLiteral("AIza-key_1")},
        {QStringLiteral("authType"), QStringLiteral("signInWithRedirect")},
        {QStringLiteral("ibi"), QStringLiteral("com.quorell.app")},
        {QStringLiteral("clientId"), QStringLiteral("123-abc.apps.example.com")},
        {QStringLiteral("sessionId"), QStringLiteral("8D3C0F4E-1111-4B5A-9C2D-0123456789AB")},
        {QStringLiteral("v"), QString(oauth::kClientTag)},
        {QStringLiteral("eventId"), QStringLiteral("00000000-2222-4B5A-9C2D-0123456789AB")},
        {QStringLiteral("providerId"), QStringLiteral("google.com")},
        {QStringLiteral("scopes"), QStringLiteral("email,profile")},
    };
    EXPECT_EQ(rawQueryPairs(*url), expected);
    // The expected map reads the tag from the same constant and would match whatever its text, so
    // its length is pinned separately.
    EXPECT_EQ(oauth::kClientTag.size(), 9);
}

TEST(OAuthCredentialSteps, HandlerValuesAreEncodedForAQuery)
{
    oauth::HandlerRequest request = sampleHandlerRequest();
    // Covers four treatments at once: the space becomes %20 and not a plus sign, the slash stays,
    // the accented letter becomes its two UTF-8 bytes, and the percent sign itself is escaped.
    request.apiKey = QStringLiteral("k y/é%");
    request.bundleIdentifier.clear();
    request.scopes = {QStringLiteral("user:email")};
    const std::optional<QUrl> url = oauth::hostedHandlerUrl(request);
    ASSERT_TRUE(url);
    const QMap<QString, QString> pairs = rawQueryPairs(*url);
    EXPECT_EQ(pairs.value(QStringLiteral("apiKey")), QStringLiteral("k%20y/%C3%A9%25"));
    EXPECT_EQ(pairs.value(QStringLiteral("ibi")), QString());
    // value() also returns an empty string for an absent key, so only this line proves that an
    // empty bundle identifier is still sent as "ibi=".
    EXPECT_TRUE(pairs.contains(QStringLiteral("ibi")));
    // The colon inside a scope is left unescaped, and a single scope gets no comma.
    EXPECT_EQ(pairs.value(QStringLiteral("scopes")), QStringLiteral("user:email"));
}

TEST(OAuthCredentialSteps, HandlerUrlNeedsAHost)
{
    oauth::HandlerRequest request = sampleHandlerRequest();
    // A good domain goes first, to show that the rest of the request is valid and that the
    // refusals below come from the domain alone.
    request.domain = QStringLiteral("auth.example");
    ASSERT_TRUE(oauth::hostedHandlerUrl(request));
    EXPECT_EQ(oauth::hostedHandlerUrl(request)->host(), QStringLiteral("auth.example"));
    // An empty domain, one with a space and one with a leading dot must each give no URL at all.
    for (const QString &domain : {QString(), QStringLiteral("bad host"), QStringLiteral(".auth.example")}) {
        request.domain = domain;
        EXPECT_FALSE(oauth::hostedHandlerUrl(request)) << domain.toStdString();
    }
}

TEST(OAuthCredentialSteps, LinkComesFromTheDeepLinkInsideTheCallback)
{
    // Holds an escaped slash and a bare space on purpose. The link has to come back exactly like
    // this, which fails if either nesting level is decoded once too often or too seldom.
    const QString requestUri = QStringLiteral("https://proj.auth.example/__/auth/callback?code=a%2Fb&state=s t");
    const QString inner = QStringLiteral("https://proj.auth.example/__/auth/callback?authType=signInWithRedirect&link=")
        + encodedQueryValue(requestUri);
    const QString base = QStringLiteral("com.example.app://firebaseauth/link");
    // The first deep_link_id wins over a later one, and other parameters may come before it. An
    // inner "link=" yields an empty link, while "link" without an equals sign yields none. A link
    // placed directly on the callback is not accepted, and neither is an inner URL that does not
    // parse.
    const struct
    {
        QString callback;
        std::optional<QString> link;
    } cases[] = {
        {base + QStringLiteral("?deep_link_id=") + encodedQueryValue(inner), requestUri},
        {base + QStringLiteral("?other=1&deep_link_id=") + encodedQueryValue(inner) + QStringLiteral("&deep_link_id=x"),
            requestUri},
        {base + QStringLiteral("?deep_link_id=") + encodedQueryValue(QStringLiteral("https://h.example/?link=")),
            QString()},
        {base, std::nullopt},
        {base + QStringLiteral("?link=") + encodedQueryValue(requestUri), std::nullopt},
        {base + QStringLiteral("?deep_link_id"), std::nullopt},
        {base + QStringLiteral("?deep_link_id="), std::nullopt},
        {base + QStringLiteral("?deep_link_id=") + encodedQueryValue(QStringLiteral("https://h.example/?state=1")),
            std::nullopt},
        {base + QStringLiteral("?deep_link_id=") + encodedQueryValue(QStringLiteral("https://h.example/")),
            std::nullopt},
        {base + QStringLiteral("?deep_link_id=") + encodedQueryValue(QStringLiteral("https://h.example/?link")),
            std::nullopt},
        {base + QStringLiteral("?deep_link_id=") + encodedQueryValue(QStringLiteral("http://[bad/?link=x")),
            std::nullopt},
    };
    // StrictMode keeps the parser from repairing the callback, so the function sees the escapes as
    // the table wrote them.
    for (const auto &c : cases)
        EXPECT_EQ(oauth::linkFromCallback(QUrl(c.callback, QUrl::StrictMode)), c.link) << c.callback.toStdString();
}

TEST(OAuthCredentialSteps, ExchangeGoesOnlyToAnHttpsOriginOrLoopback)
{
    const QString path = QStringLiteral("/v1/accounts:signInWithIdp?key=");
    // An origin may end in a slash but may not carry a path, a user or a query. Plain http passes
    // only in the two loopback rows. An empty key is accepted and leaves "key=" at the end, while
    // a key with a space is refused and not escaped.
    const struct
    {
        QString origin;
        QString key;
        std::optional<QString> url;
    } cases[] = {
        {QStringLiteral("https://id.example"), QStringLiteral("K-1"),
            QStringLiteral("https://id.example") + path + QStringLiteral("K-1")},
        {QStringLiteral("https://id.example/"), QString(), QStringLiteral("https://id.example") + path},
        {QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("K"),
            QStringLiteral("http://127.0.0.1:8080") + path + QStringLiteral("K")},
        {QStringLiteral("http://[::1]:81"), QStringLiteral("K"),
            QStringLiteral("http://[::1]:81") + path + QStringLiteral("K")},
        {QStringLiteral("http://id.example"), QStringLiteral("K"), std::nullopt},
        {QStringLiteral("ftp://id.example"), QStringLiteral("K"), std::nullopt},
        {QStringLiteral("https://id.example/base"), QStringLiteral("K"), std::nullopt},
        {QStringLiteral("https://user@id.example"), QStringLiteral("K"), std::nullopt},
        {QStringLiteral("https://id.example?x=1"), QStringLiteral("K"), std::nullopt},
        {QString(), QStringLiteral("K"), std::nullopt},
        {QStringLiteral("https://id.example"), QStringLiteral("a key"), std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<QUrl> url = oauth::exchangeUrl(QUrl(c.origin), c.key);
        // The URL is wrapped in an optional so that both branches have one type, and a refusal
        // compares equal to the nullopt in the table.
        EXPECT_EQ(url ? std::optional(url->toString(QUrl::FullyEncoded)) : std::nullopt, c.url)
            << c.origin.toStdString() << " " << c.key.toStdString();
    }
}

TEST(OAuthCredentialSteps, ExchangeBodyAsksForTheProvidersTokens)
{
    // Parsing the body first makes the comparison independent of key order and spacing. The two
    // flags must still be JSON booleans, not strings.
    EXPECT_EQ(json::parse(oauth::exchangeBody(QStringLiteral("https://h/?code=1"), QStringLiteral("S-1"))),
        QJsonObject({{QStringLiteral("requestUri"), QStringLiteral("https://h/?code=1")},
            {QStringLiteral("sessionId"), QStringLiteral("S-1")}, {QStringLiteral("returnSecureToken"), true},
            {QStringLiteral("returnIdpCredential"), true}}));
}

// Google needs an ID token and may add an access token; GitHub needs an access token and must have
// no ID token. A token that is not a string counts as absent, so the number 7 leaves an empty
// access token and an ID of 1 does not disturb GitHub. Usable tokens in the wrong combination give
// unsupportedProvider, and none at all gives noTokens.
TEST(OAuthCredentialSteps, CredentialFollowsTheProviderAndTheTokens)
{
    using F = OAuthCredentialFailure;
    const auto google = FederatedProvider::google;
    const auto github = FederatedProvider::github;
    const QString id = QStringLiteral("oauthIdToken");
    const QString access = QStringLiteral("oauthAccessToken");
    const struct
    {
        FederatedProvider provider;
        QJsonObject reply;
        std::optional<IdentityCredential> credential;
        // Stays nullopt in rows that expect a credential, so an exception there fails the
        // comparison in the catch block.
        std::optional<F> failure = std::nullopt;
        // Left empty where the wording is not checked.
        QString message = {};
    } cases[] = {
        {google, {{id, QStringLiteral("I")}, {access, QStringLiteral("A")}},
            IdentityCredential::google(QStringLiteral("I"), QStringLiteral("A"))},
        {google, {{id, QStringLiteral("I")}}, IdentityCredential::google(QStringLiteral("I"), QString())},
        {google, {{id, QStringLiteral("I")}, {access, 7}}, IdentityCredential::google(QStringLiteral("I"), QString())},
        {google, {{access, QStringLiteral("A")}}, std::nullopt, F::unsupportedProvider,
            QStringLiteral("Unsupported generic OAuth provider in desktop flow: google.com")},
        {github, {{access, QStringLiteral("A")}}, IdentityCredential::github(QStringLiteral("A"))},
        {github, {{id, 1}, {access, QStringLiteral("A")}}, IdentityCredential::github(QStringLiteral("A"))},
        {github, {{id, QStringLiteral("I")}, {access, QStringLiteral("A")}}, std::nullopt, F::unsupportedProvider,
            QStringLiteral("Unsupported generic OAuth provider in desktop flow: github.com")},
        {github, {{id, QString()}, {access, QString()}}, std::nullopt, F::noTokens},
        {google, {{QStringLiteral("idToken"), QStringLiteral("I")}}, std::nullopt, F::noTokens},
    };
    for (const auto &c : cases) {
        const QString label = QString::fromUtf8(json::encodeValue(c.reply));
        try {
            // Also guards the failing rows: if no exception comes, the returned credential is
            // compared with nullopt and the test fails.
            EXPECT_EQ(std::optional(oauth::credentialFromExchange(c.provider, c.reply)), c.credential)
                << label.toStdString();
        } catch (const OAuthCredentialError &error) {
            EXPECT_EQ(std::optional(error.failure()), c.failure) << label.toStdString();
            if (!c.message.isEmpty()) {
                EXPECT_EQ(error.message(), c.message);
            }
        }
    }
}
