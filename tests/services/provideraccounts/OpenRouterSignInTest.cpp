// The OpenRouter sign-in's browser step through a scripted web
// authentication session, and its code exchange through the account service
// against the fake backend.

#include "services/provideraccounts/OpenRouterSignIn.h"

#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "base/notify/NotificationBus.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "services/provideraccounts/OpenRouterPKCE.h"
#include "services/account/AccountSession.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "tests/api/client/APIClientFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

QString signInText(const char *text)
{
    return QString::fromUtf8(text);
}

// Answers the page it is shown with what the test makes of it.
class ScriptedBrowser final : public WebAuthenticationSession
{
public:
    // Has to be set before a sign-in runs, because calling an empty std::function throws. It may
    // itself throw, to play a browser that gives up.
    std::function<QUrl(const QUrl &page)> answer;
    QList<QUrl> shown;
    QString callbackScheme;

    QCoro::Task<QUrl> authenticate(QUrl url, QString scheme, bool) override
    {
        // Recorded before the answer is asked for, so a page counts as shown even when the answer
        // throws.
        shown.append(url);
        callbackScheme = scheme;
        QUrl reply = answer(url);
        co_return reply;
    }
};

QString itemOf(const QUrl &url, const char *name)
{
    // A missing item reads as an empty string, the same as an item with no value.
    return QUrlQuery(url).queryItemValue(signInText(name), QUrl::FullyDecoded);
}

// Builds the address the callback parser accepts. An empty code gives a link ending in "&code=",
// so the item is there without a value.
QUrl callbackFor(const QString &state, const char *code)
{
    return QUrl(signInText("quorell://provider-accounts/openrouter/oauth?state=") + state + signInText("&code=")
        + signInText(code));
}

// Runs the whole sign-in with only its two ends replaced: the browser is scripted and the backend
// is fake, while the account service between them is the real one.
class OpenRouterSignInTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Makes the service inside the session and fills the accounts slot with it, which signIn()
        // then dereferences.
        accountSession.expose(accounts,
            accountSession.make<ProviderAccountService>(ProviderAccountService::Dependencies{.api = *client,
                .session = accountSession,
                .notifications = bus,
                .clock = clock}));
        bus.observe<ProviderAccountsDidChange>(&context, [this](const ProviderAccountsDidChange &) { ++notices; });
        // The exchange would succeed if it were ever sent. In the tests of refused sign-ins it is
        // therefore the count from exchanges() that shows nothing went out, not an error from the
        // backend.
        exchange().always(fake::Reply::json(QJsonObject{{signInText("id"), signInText("or-1")},
            {signInText("provider"), signInText("openrouter")}, {signInText("display_name"), signInText("Mine")},
            {signInText("status"), signInText("healthy")}, {signInText("scopes"), QJsonArray{signInText("chat")}}}));
    }

    fake::Route &exchange() { return backend.on("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange"); }
    qsizetype exchanges() const
    {
        return backend.requests("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange").size();
    }

    // Only the endpoint varies between tests. The expected user is the same "uid-1" the session is
    // made for.
    QCoro::Task<ProviderAccount> signIn(QString endpoint = signInText("https://openrouter.example/auth"))
    {
        return signInWithOpenRouter({.authorizeEndpoint = std::move(endpoint),
                                        .apiBaseURL = signInText("https://api.example/api/v1"),
                                        .displayName = signInText("Mine"),
                                        .scopes = {signInText("chat")},
                                        .expectedIdentityUserId = signInText("uid-1")},
            browser, *accounts);
    }

    NotificationBus bus;
    QObject context;
    int notices = 0;
    ScriptedBrowser browser;
    OptionalRef<ProviderAccountService> accounts;
    // Declared last and so destroyed first: the service it owns goes while the bus and the slot it
    // was exposed through still exist.
    AccountSession accountSession{signInText("uid-1")};
};

TEST_F(OpenRouterSignInTest, TheCodeOfThisSignInIsExchangedWithTheVerifierBehindTheChallenge)
{
    // The test does not know the state beforehand, so the answer reads it off the page, as the
    // real page would hand it back.
    browser.answer = [](const QUrl &page) { return callbackFor(itemOf(page, "state"), "the-code"); };
    const ProviderAccount account = test::runTask(signIn());
    EXPECT_EQ(account.id, signInText("or-1"));
    EXPECT_EQ(browser.callbackScheme, signInText("quorell"));
    ASSERT_EQ(browser.shown.size(), 1);
    const QUrl page = browser.shown.first();

    const QJsonObject body = QJsonDocument::fromJson(sent().body).object();
    EXPECT_EQ(body[signInText("code")].toString(), signInText("the-code"));
    const QString verifier = body[signInText("code_verifier")].toString();
    // The page saw only the challenge and the exchange sends the verifier. Hashing the second must
    // give the first, or OpenRouter could not match the code to this sign-in.
    EXPECT_EQ(openRouterCodeChallenge(verifier), itemOf(page, "code_challenge"));
    // The verifier itself never goes to OpenRouter, and the state is not it.
    EXPECT_FALSE(page.toString().contains(verifier));
    EXPECT_NE(itemOf(page, "state"), verifier);
    EXPECT_EQ(notices, 1);
}

TEST_F(OpenRouterSignInTest, NothingIsExchangedUnlessThePageAnswersThisSignInWithACode)
{
    struct Case
    {
        const char *name;
        std::function<QUrl(const QUrl &)> answer;
    };
    // Each row breaks one condition and keeps the others: a wrong state with a code, the right
    // state with an empty code, and the right state and a code at another address.
    const QList<Case> cases{
        {"another sign-in's state", [](const QUrl &) { return callbackFor(signInText("forged"), "code"); }},
        {"no code", [](const QUrl &page) { return callbackFor(itemOf(page, "state"), ""); }},
        {"another address",
            [](const QUrl &page) {
                return QUrl(signInText("quorell://provider-accounts/other?code=c&state=") + itemOf(page, "state"));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        browser.answer = c.answer;
        try {
            test::runTask(signIn());
            // Reached only if the sign-in returned normally. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "signed in";
        } catch (const OpenRouterSignInError &error) {
            EXPECT_EQ(error.failure(), OpenRouterSignInFailure::noCode);
        }
    }
    // Counted after the loop, so one check covers the attempts of all rows.
    EXPECT_EQ(exchanges(), 0);
    EXPECT_EQ(notices, 0);
}

TEST_F(OpenRouterSignInTest, ABrowserThatEndsTheSignInOrAnEndpointThatIsNoURLStopsIt)
{
    // The session's own error must come out of the sign-in unchanged, not wrapped in an
    // OpenRouterSignInError.
    browser.answer = [](const QUrl &) -> QUrl {
        throw WebAuthenticationSessionError(WebAuthenticationSessionError::Code::canceledLogin);
    };
    EXPECT_THROW(test::runTask(signIn()), WebAuthenticationSessionError);

    try {
        test::runTask(signIn(signInText("not an absolute url")));
        ADD_FAILURE() << "signed in";
    } catch (const OpenRouterSignInError &error) {
        EXPECT_EQ(error.failure(), OpenRouterSignInFailure::cannotStart);
    }
    // The one page is from the canceled attempt. The second attempt failed with cannotStart before
    // the browser was asked for anything.
    EXPECT_EQ(browser.shown.size(), 1);
    EXPECT_EQ(exchanges(), 0);
}

} // namespace
} // namespace quorell
