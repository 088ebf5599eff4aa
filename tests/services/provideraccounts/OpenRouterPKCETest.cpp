/*
 * Pins down the verifier, challenge, authorize URL and callback functions of an OpenRouter sign-in
 * as plain calls, with no browser or network. One verifier and challenge pair runs through the
 * tests: the challenge expected from hashing the verifier must also appear in the URL built from
 * that verifier. Where a function can refuse, it returns an optional, and an empty one is the
 * refusal. Two questions about a callback stay apart: whether a link has the callback's address,
 * and whether it carries a code for the expected state.
 */
#include "services/provideraccounts/OpenRouterPKCE.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

namespace quorell {
namespace {

QString pkceText(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(OpenRouterPKCE, VerifiersAreFortyThreeBase64UrlCharactersAndDiffer)
{
    // 32 bytes are 256 bits, which at 6 bits a character take 43 characters in unpadded Base64url.
    // The anchors make a shorter or longer text fail, and "=", "+" and "/" are outside the set.
    const QRegularExpression form(pkceText("^[A-Za-z0-9_-]{43}$"));
    const std::optional<QString> first = openRouterCodeVerifier();
    const std::optional<QString> second = openRouterCodeVerifier();
    // Stops the test here if either is missing, since the lines below dereference both.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(form.match(*first).hasMatch()) << first->toStdString();
    EXPECT_TRUE(form.match(*second).hasMatch()) << second->toStdString();
    EXPECT_NE(*first, *second);
}

TEST(OpenRouterPKCE, TheChallengeOfTheStandardsExampleIsItsExampleChallenge)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(openRouterCodeChallenge(pkceText("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
        pkceText("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(OpenRouterPKCE, TheAuthorizeURLCarriesExactlyItsFiveItemsInOrder)
{
    // The endpoint brings a query of its own. "stale=1" is absent from the expected items, so the
    // query is replaced and not added to.
    const std::optional<QUrl> url = openRouterAuthorizeURL(pkceText("https://openrouter.example/auth?stale=1"),
        pkceText("https://api.example/api/v1"), pkceText("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
        pkceText("state-1"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), pkceText("https"));
    EXPECT_EQ(url->host(), pkceText("openrouter.example"));
    EXPECT_EQ(url->path(), pkceText("/auth"));
    const QList<QPair<QString, QString>> expected{
        {pkceText("callback_url"), pkceText("https://api.example/api/v1/provider-accounts/openrouter/oauth/callback")},
        {pkceText("code_challenge"), pkceText("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM")},
        {pkceText("code_challenge_method"), pkceText("S256")},
        {pkceText("state"), pkceText("state-1")},
        {pkceText("key_label"), pkceText("Quorell")},
    };
    // The items are compared decoded, so it does not matter how the ":" and "/" of callback_url
    // are escaped. List equality also covers order and count: an extra or moved item fails.
    EXPECT_EQ(QUrlQuery(*url).queryItems(QUrl::FullyDecoded), expected);

    // A relative endpoint has no scheme or host to open, and a space in the host makes the second
    // one invalid to QUrl. Both give an empty optional.
    EXPECT_FALSE(openRouterAuthorizeURL(pkceText("/relative/only"), pkceText("https://api.example/api/v1"),
        pkceText("v"), pkceText("s")));
    EXPECT_FALSE(openRouterAuthorizeURL(pkceText("https://bad host/"), pkceText("https://api.example/api/v1"),
        pkceText("v"), pkceText("s")));
}

TEST(OpenRouterPKCE, OnlyACallbackOfTheAcceptedFormForThisStateYieldsItsCode)
{
    const QString state = pkceText("expected-state");
    struct Case
    {
        const char *url;
        std::optional<QString> code;
    };
    // The order of the items does not matter and the code comes back decoded: "a%2Fb%20c" gives
    // "a/b c". A missing and an empty value are refused alike. QUrl lower-cases the scheme and
    // host when it parses, so the rows with capitals there can only be refused by looking at the
    // text as it arrived.
    const QList<Case> cases{
        {"quorell://provider-accounts/openrouter/oauth?state=expected-state&code=abc", pkceText("abc")},
        {"quorell://provider-accounts/openrouter/oauth?code=abc&state=expected-state", pkceText("abc")},
        {"quorell://provider-accounts/openrouter/oauth?state=expected-state&code=a%2Fb%20c", pkceText("a/b c")},
        {"quorell://provider-accounts/openrouter/oauth?state=other&code=abc", std::nullopt},
        {"quorell://provider-accounts/openrouter/oauth?state=&code=abc", std::nullopt},
        {"quorell://provider-accounts/openrouter/oauth?code=abc", std::nullopt},
        {"quorell://provider-accounts/openrouter/oauth?state=expected-state&code=", std::nullopt},
        {"quorell://provider-accounts/openrouter/oauth?state=expected-state&code", std::nullopt},
        {"quorell://provider-accounts/openrouter/oauth?state=expected-state", std::nullopt},
        // Only the first "state" counts.
        {"quorell://provider-accounts/openrouter/oauth?state=other&state=expected-state&code=abc", std::nullopt},
        {"quorell://Provider-Accounts/openrouter/oauth?state=expected-state&code=abc", std::nullopt},
        {"Quorell://provider-accounts/openrouter/oauth?state=expected-state&code=abc", std::nullopt},
        {"quorell://provider-accounts/openrouter/oauth/?state=expected-state&code=abc", std::nullopt},
        {"quorell://provider-accounts/openrouter/OAuth?state=expected-state&code=abc", std::nullopt},
        {"https://provider-accounts/openrouter/oauth?state=expected-state&code=abc", std::nullopt},
        {"quorell://evil.example/openrouter/oauth?state=expected-state&code=abc", std::nullopt},
        {"quorell:provider-accounts/openrouter/oauth?state=expected-state&code=abc", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(openRouterCallbackCode(pkceText(c.url), state), c.code);
    }
}

// This check takes no state and does not ask for a code, so a true result means only that the link
// belongs to this sign-in. Whether it is usable is for openRouterCallbackCode to decide.
TEST(OpenRouterPKCE, TheCallbackLinkIsKnownByItsAddressAloneWhateverItsQuery)
{
    const std::pair<const char *, bool> links[] = {
        {"quorell://provider-accounts/openrouter/oauth?state=s&code=c", true},
        {"quorell://provider-accounts/openrouter/oauth", true},
        {"quorell://provider-accounts/openrouter/oauth?state=s", true},
        {"quorell://provider-accounts/openrouter/oauth/extra", false},
        {"quorell://provider-accounts/openrouter", false},
        {"quorell://providers/add?provider=openrouter", false},
        {"quorell.dev3://provider-accounts/openrouter/oauth?code=c", false},
        {"https://provider-accounts/openrouter/oauth?code=c", false},
    };
    for (const auto &[link, callback] : links) {
        SCOPED_TRACE(link);
        EXPECT_EQ(isOpenRouterCallbackLink(QUrl(pkceText(link))), callback);
    }
}

} // namespace
} // namespace quorell
