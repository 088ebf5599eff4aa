/*
 * Drives a browser sign-in for an OpenRouter connection from the button press to its outcome, with
 * the real page replaced by one that answers when a test tells it to. Pressing the button makes
 * the model request a page. The test then reads the state out of the requested address, builds a
 * callback from it and finishes or fails the waiting reply. Pumping the event loop carries that
 * answer on to the form's phase, the backend's request log and the fixture's counters, where the
 * tests look. A page therefore has to be open before a test can answer it or read its state.
 */
#include "viewmodels/aiconnections/OpenRouterSignInModel.h"

#include "platform/webauth/WebAuthenticationSession.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "tests/viewmodels/aiconnections/SignInModelFixture.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"

#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using RouterPhase = OpenRouterKeyForm::OpenRouterSignInCase;

// The browser page of a sign-in, answered when the test says so.
class ScriptedSignInPage final : public WebAuthenticationSession
{
public:
    // Notes the two arguments and leaves the call waiting under its fully encoded address, so the
    // sign-in stays suspended until a test finishes or fails the reply.
    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, bool prefersEphemeralSession) override
    {
        schemes.append(callbackScheme);
        ephemeral.append(prefersEphemeralSession);
        return pages.take(url.toString(QUrl::FullyEncoded), {});
    }
    // Reads the state from the address of the latest request, so it needs at least one call: use
    // it after openPage().
    QString state() const
    {
        return QUrlQuery(QUrl(pages.calls.last().args)).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    }

    test::DeferredCalls<QUrl> pages;
    QStringList schemes;
    QList<bool> ephemeral;
};

class OpenRouterSignInModelTest : public test::SignInModelDemoTest
{
protected:
    // The base fixture goes first because the form and the backend address come from it. The name
    // is needed before the button is enabled, as the last test shows by clearing it, and the model
    // comes last because it is built around the finished form.
    void SetUp() override
    {
        test::SignInModelDemoTest::SetUp();
        form = sharedForm("openrouter");
        form->setDisplayName(QStringLiteral("My OpenRouter"));
        form->setAcceptedPrivacy(true);
        model = makeModel();
    }
    // Ends sign-ins still waiting for a page, then pumps so that they can unwind while the model,
    // the form and the backend still exist.
    void TearDown() override
    {
        browser.pages.failWaiting(
            std::make_exception_ptr(WebAuthenticationSessionError(WebAuthenticationSessionErrorCode::canceledLogin)));
        test::pumpEvents();
        test::SignInModelDemoTest::TearDown();
    }

    // Both callbacks capture the fixture and count their calls, which lets a test tell "not run"
    // from "run twice". The account handle carries accountLife's token, so cancelling that source
    // ends the account for this model.
    std::unique_ptr<OpenRouterSignInModel> makeModel()
    {
        return std::make_unique<OpenRouterSignInModel>(form,
            OpenRouterSignInModel::Route{
                .browser = browser,
                .authorizeEndpoint = QStringLiteral("https://openrouter.example/auth"),
                .apiBaseURL = backend.apiUrl().toString(),
                .account = AccountHandle(QStringLiteral("uid-1"), accountLife.token()),
                .cancelPage = [this] { ++pagesCancelled; },
            },
            [this] { ++signedInCalls; });
    }
    // Presses the button and waits for the page.
    void openPage()
    {
        model->signIn();
        // Answered calls stay in the list, so a non-empty list is not enough: on a second sign-in
        // it would be true before the new page had opened. The last reply must also be unfinished.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return !browser.pages.calls.isEmpty() && !browser.pages.calls.last().reply.isFinished(); }));
    }
    // Puts the state in as it stands, without escaping. State "forged" and code "c" give a query
    // of state=forged&code=c; an empty code leaves "code=" with no value.
    QUrl callback(const QString &state, const char *code) const
    {
        return QUrl(QStringLiteral("quorell://provider-accounts/openrouter/oauth?state=") + state
            + QStringLiteral("&code=") + QString::fromLatin1(code));
    }
    // Waits for the phase to leave signingIn, whatever it becomes. It is also true when no sign-in
    // has begun, so it says something only after openPage().
    bool settled()
    {
        return test::pumpUntil([&] { return form->openRouter()->openRouterSignInPhase() != RouterPhase::signingIn; });
    }

    // Declared before the model, so it is destroyed after it.
    ScriptedSignInPage browser;
    // Cancelled when the account's session ends.
    CancellationSource accountLife;
    int signedInCalls = 0;
    int pagesCancelled = 0;
    std::shared_ptr<ProviderKeyFormViewModel> form;
    std::unique_ptr<OpenRouterSignInModel> model;
};

TEST_F(OpenRouterSignInModelTest, ASignInThroughTheBrowserAddsTheConnectionAndCompletesTheFormOnce)
{
    EXPECT_TRUE(model->signInEnabled());
    openPage();
    EXPECT_EQ(browser.schemes, QStringList{QStringLiteral("quorell")});
    EXPECT_EQ(browser.ephemeral, QList<bool>{false});
    EXPECT_TRUE(model->signingIn());
    EXPECT_FALSE(model->signInEnabled());
    EXPECT_FALSE(model->keyFieldEnabled());

    browser.pages.calls.last().reply.finish(callback(browser.state(), "demo-code"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(model->signedIn());
    // The completion is awaited separately from the phase; the pump further down gives a second,
    // unwanted call the chance to show up before the count is checked again.
    ASSERT_TRUE(test::pumpUntil([&] { return signedInCalls == 1; }));
    EXPECT_TRUE(listedNames().contains(QStringLiteral("My OpenRouter")));
    EXPECT_TRUE(form->createdAccountId().has_value());
    test::pumpEvents();
    EXPECT_EQ(signedInCalls, 1);
}

TEST_F(OpenRouterSignInModelTest, APageThatEndsWithoutAUsableCallbackAddsNothing)
{
    const QString didNotFinish = QStringLiteral("The OpenRouter sign-in didn't finish. Try again.");
    struct Ending
    {
        const char *name;
        std::function<void(ScriptedSignInPage &)> end;
        // Does double duty: an empty text also means that the form is expected back in idle
        // instead of error, as when the person closes the page.
        QString shown;
    };
    const Ending endings[] = {
        {"another state",
            [this](ScriptedSignInPage &page) {
                page.pages.calls.last().reply.finish(callback(QStringLiteral("forged"), "c"));
            },
            didNotFinish},
        {"an empty code",
            [this](ScriptedSignInPage &page) { page.pages.calls.last().reply.finish(callback(page.state(), "")); },
            didNotFinish},
        {"closed by the person",
            [](ScriptedSignInPage &page) {
                page.pages.calls.last().reply.fail(std::make_exception_ptr(
                    WebAuthenticationSessionError(WebAuthenticationSessionErrorCode::canceledLogin)));
            },
            QString()},
        {"a page that failed",
            [](ScriptedSignInPage &page) {
                page.pages.calls.last().reply.fail(std::make_exception_ptr(std::runtime_error("no browser")));
            },
            QStringLiteral("OpenRouter's sign-in page didn't open. Try again.")},
    };
    // The same model and form go through all the endings, so each round after the first also shows
    // that the one before left the button usable.
    for (const Ending &ending : endings) {
        SCOPED_TRACE(ending.name);
        openPage();
        ending.end(browser);
        ASSERT_TRUE(settled());
        EXPECT_EQ(model->errorText(), ending.shown);
        EXPECT_EQ(form->openRouter()->openRouterSignInPhase().value(),
            ending.shown.isEmpty() ? RouterPhase::idle : RouterPhase::error);
        EXPECT_TRUE(model->signInEnabled());
        EXPECT_TRUE(model->keyFieldEnabled());
    }
    // Two of the endings did deliver a callback, so this shows that a wrong state or an empty code
    // is turned down before the backend is asked.
    EXPECT_TRUE(backend.requests("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange").isEmpty());
    EXPECT_EQ(signedInCalls, 0);
}

TEST_F(OpenRouterSignInModelTest, ASectionGoneBeforeTheSignInEndedCompletesNothing)
{
    openPage();
    const QString state = browser.state();
    // Destroys the model while its sign-in is still suspended on the page. The sign-in has to
    // carry on without it, since the form is expected to reach success.
    model.reset();
    browser.pages.calls.last().reply.finish(callback(state, "demo-code"));
    ASSERT_TRUE(settled());
    // The form is still on screen, so the connection stands; only the
    // section's completion is not run.
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterPhase::success);
    test::pumpEvents();
    EXPECT_EQ(signedInCalls, 0);
}

TEST_F(OpenRouterSignInModelTest, AFormThatLeftWhileThePageWasOpenCreatesNothing)
{
    openPage();
    // The callback that follows is a good one; leaving the screen is the sole reason why no
    // exchange is sent and the form returns to idle without an error text.
    form->setAddFormOnScreen(false);
    browser.pages.calls.last().reply.finish(callback(browser.state(), "demo-code"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterPhase::idle);
    EXPECT_EQ(model->errorText(), QString());
    EXPECT_TRUE(backend.requests("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange").isEmpty());
    EXPECT_EQ(signedInCalls, 0);
}

TEST_F(OpenRouterSignInModelTest, AReplyAfterTheAccountEndedIsDropped)
{
    openPage();
    // Cancelled after the page opened and before it answers, so the account has to be checked
    // again once the reply arrives, not just at the start.
    accountLife.cancel();
    browser.pages.calls.last().reply.finish(callback(browser.state(), "demo-code"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterPhase::idle);
    EXPECT_TRUE(backend.requests("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange").isEmpty());
    EXPECT_EQ(signedInCalls, 0);
}

TEST_F(OpenRouterSignInModelTest, CancelClosesOnlyAPageStillOpenAndTheKeyFieldTypesIntoTheForm)
{
    model->cancel();
    EXPECT_EQ(pagesCancelled, 0);
    openPage();
    // The route's cancelPage merely counts here and does not end the page, which is why the test
    // fails the reply itself below.
    model->cancel();
    EXPECT_EQ(pagesCancelled, 1);

    // With the name gone, the end of the sign-in frees the key field but not the button: the two
    // are enabled by different conditions.
    form->setDisplayName(QString());
    browser.pages.calls.last().reply.fail(
        std::make_exception_ptr(WebAuthenticationSessionError(WebAuthenticationSessionErrorCode::canceledLogin)));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(model->signInEnabled());
    EXPECT_TRUE(model->keyFieldEnabled());
    model->setApiKey(QStringLiteral("sk-or-pasted"));
    EXPECT_EQ(form->apiKey(), QStringLiteral("sk-or-pasted"));
}

} // namespace
} // namespace quorell
