// The OpenRouter browser sign-in of the AI connection form: the page it
// opens, the callbacks it refuses, the exchange, and the account it cleans
// up when the form went away meanwhile.

#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/error/Error.h"
#include "platform/webauth/WebAuthenticationSessionError.h"
#include "services/provideraccounts/OpenRouterPKCE.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"
#include "tests/viewmodels/settings/ProviderKeyFormSignInDoubles.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Form = ProviderKeyFormViewModel;
using RouterCase = OpenRouterKeyForm::OpenRouterSignInCase;

// These two texts separate the ways a sign-in can stop before the exchange: the browser step
// failed, or it came back with an address the form refuses.
const QString pageDidNotOpen = QStringLiteral("OpenRouter's sign-in page didn't open. Try again.");
const QString didNotFinish = QStringLiteral("The OpenRouter sign-in didn't finish. Try again.");
const QString accountAdded = QStringLiteral("provider_account_add {provider=openrouter} +session");

// The account that the held exchange returns. Its id "or-1" comes back in the expected
// initialization, deletion and log lines below.
ProviderAccount openRouterAccount()
{
    ProviderAccount account;
    account.id = QStringLiteral("or-1");
    account.provider = QStringLiteral("openrouter");
    account.displayName = QStringLiteral("My OpenRouter");
    return account;
}

// Gives the decoded value of the first item with that name, or an empty string if there is none.
QString queryItem(const QUrl &url, const char *name)
{
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

class ProviderKeyFormOpenRouterTest : public test::ProviderKeyFormSignInTest
{
protected:
    void SetUp() override
    {
        // The provider is given in mixed case and the name with surrounding blanks. The form must
        // still offer the OpenRouter sign-in and send the name as "My OpenRouter".
        form = makeForm(Form::AddMode{QStringLiteral("OpenRouter")});
        form->setDisplayName(QStringLiteral("  My OpenRouter \n"));
        form->setAcceptedPrivacy(true);
    }

    // Builds a new route from the current accountLife on each call. A test that replaces
    // accountLife must do so before opening the page, or the route carries the old token.
    OpenRouterKeyForm::OpenRouterSignInRoute route()
    {
        OpenRouterKeyForm::OpenRouterSignInRoute route;
        route.authorizeEndpoint = QStringLiteral("https://openrouter.example/auth");
        route.apiBaseURL = QStringLiteral("https://api.example/api/v1");
        route.account = AccountHandle(QStringLiteral("uid-1"), accountLife->token());
        // Hands the page address to the held browser calls, so the sign-in waits until answerPage
        // or a failure ends this step. Full encoding lets page() parse the recorded text strictly.
        route.authenticate = [this](QUrl page) { return browser.take(page.toString(QUrl::FullyEncoded), {}); };
        return route;
    }

    // Starts the sign-in and waits until the page is shown.
    void openPage()
    {
        // Emplacing destroys the task of the previous run, so tests that loop wait for finished()
        // before opening the next page.
        running.emplace(test::collect(form->openRouter()->signInWithOpenRouter(route()), signedIn));
        ASSERT_TRUE(test::pumpUntil([&] { return !browser.calls.isEmpty(); }));
    }
    // Strict parsing makes a badly encoded address an invalid, empty URL, which then fails the
    // checks on it.
    QUrl page() const { return QUrl(browser.calls.last().args, QUrl::StrictMode); }
    QString state() const { return queryItem(page(), "state"); }
    // Resumes the waiting sign-in with this address, as if the browser had come back to the app.
    void answerPage(const QString &callback) { browser.calls.last().reply.finish(QUrl(callback)); }
    void answerWithCode()
    {
        // Echoes the state of the page now open. For a state "abc" the address ends in
        // "?state=abc&code=the-code", which the form accepts.
        answerPage(QStringLiteral("quorell://provider-accounts/openrouter/oauth?state=") + state()
            + QStringLiteral("&code=the-code"));
    }
    bool finished()
    {
        // Waits for the flag set when the collected task ends. Tests with several runs reset
        // signedIn first, or the flag of the run before would end this wait at once.
        return test::pumpUntil([&] { return signedIn.done; });
    }

    // Cancelled when the account's session ends; each run starts with a live one.
    std::unique_ptr<CancellationSource> accountLife = std::make_unique<CancellationSource>();
    test::DeferredCalls<QUrl> browser;
    test::TaskOutcome<void> signedIn;
    std::optional<QCoro::Task<void>> running;
    std::unique_ptr<Form> form;
};

TEST_F(ProviderKeyFormOpenRouterTest, ASignInExchangesTheCodeWithItsVerifierAndInitializesTheAccount)
{
    // Capture starts before the sign-in, so the search for secrets at the end covers the log of
    // the whole run.
    test::LogCapture log;
    // Starting a sign-in must clear a message left from an earlier attempt.
    form->setErrorMessage(QStringLiteral("An older failure"));
    openPage();
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::signingIn);
    EXPECT_EQ(form->errorMessage(), std::nullopt);

    // A second press while the page is open does nothing.
    test::runTask(form->openRouter()->signInWithOpenRouter(route()));
    EXPECT_EQ(browser.calls.size(), 1);

    // The page is kept because the verifier sent later is checked against its challenge.
    const QUrl shown = page();
    EXPECT_EQ(shown.toString(QUrl::RemoveQuery), QStringLiteral("https://openrouter.example/auth"));
    QStringList keys;
    // Collects the names in the order they appear, so the comparison below fixes the order as well
    // as the set.
    for (const auto &[key, value] : QUrlQuery(shown).queryItems())
        keys.append(key);
    EXPECT_EQ(keys,
        (QStringList{QStringLiteral("callback_url"), QStringLiteral("code_challenge"),
            QStringLiteral("code_challenge_method"), QStringLiteral("state"), QStringLiteral("key_label")}));
    // The callback is the route's API base followed by
    // "/provider-accounts/openrouter/oauth/callback"; it is not the app's own address, which the
    // browser step returns in the end.
    EXPECT_EQ(queryItem(shown, "callback_url"),
        QStringLiteral("https://api.example/api/v1/provider-accounts/openrouter/oauth/callback"));
    EXPECT_EQ(queryItem(shown, "code_challenge_method"), QStringLiteral("S256"));
    EXPECT_EQ(queryItem(shown, "key_label"), QStringLiteral("Quorell"));
    // The state and the verifier must both be exactly 43 characters of the URL-safe base64
    // alphabet, without padding.
    const QRegularExpression token(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    EXPECT_TRUE(token.match(state()).hasMatch()) << state().toStdString();

    // The exchange is answered at once while the initialization stays held, which stops the
    // sign-in between the two for the checks below.
    manager.exchanges.autoReply = [](const QString &) { return openRouterAccount(); };
    answerWithCode();
    ASSERT_TRUE(test::pumpUntil([&] { return !manager.initializations.calls.isEmpty(); }));
    // The recorded argument joins the JSON body and the user id with " | ", so splitting must give
    // exactly two parts.
    const QStringList exchange = manager.exchanges.argsSent().first().split(QStringLiteral(" | "));
    ASSERT_EQ(exchange.size(), 2);
    EXPECT_EQ(exchange[1], QStringLiteral("uid-1"));
    const QJsonObject body = QJsonDocument::fromJson(exchange[0].toUtf8()).object();
    const QString verifier = body[QStringLiteral("code_verifier")].toString();
    EXPECT_TRUE(token.match(verifier).hasMatch()) << verifier.toStdString();
    // The verifier must be a value of its own. The page shows only the challenge computed from it,
    // so seeing the page address is not enough to redeem the code.
    EXPECT_NE(verifier, state());
    EXPECT_EQ(openRouterCodeChallenge(verifier), queryItem(shown, "code_challenge"));
    EXPECT_FALSE(shown.toString().contains(verifier));
    EXPECT_EQ(body[QStringLiteral("code")].toString(), QStringLiteral("the-code"));
    EXPECT_EQ(body[QStringLiteral("display_name")].toString(), QStringLiteral("My OpenRouter"));
    EXPECT_EQ(body[QStringLiteral("scopes")].toArray(), (QJsonArray{QStringLiteral("chat"), QStringLiteral("tools")}));
    // The id is already set while the initialization runs, but the phase stays at signingIn until
    // that call is answered.
    EXPECT_EQ(form->createdAccountId(), QStringLiteral("or-1"));
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::signingIn);

    manager.initializations.calls.last().reply.finish();
    ASSERT_TRUE(finished());
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::success);
    // A finished sign-in cannot be started again on the same form.
    EXPECT_FALSE(form->openRouter()->canStartOpenRouterSignIn());
    EXPECT_EQ(announcements.last(), QStringLiteral("Signed in with OpenRouter"));
    EXPECT_EQ(formAnalytics.lines, QStringList{accountAdded});
    EXPECT_EQ(manager.initializations.argsSent(), QStringList{QStringLiteral("or-1")});

    // The verifier and the code are the sign-in's secrets.
    const QString everything = log.lines().join(u'\n') + formAnalytics.lines.join(u'\n') + announcements.join(u'\n');
    EXPECT_FALSE(everything.contains(verifier));
    EXPECT_FALSE(everything.contains(QStringLiteral("the-code")));
}

TEST_F(ProviderKeyFormOpenRouterTest, TheBrowserStepEndsQuietlyWhenCancelledAndWithATextWhenItFailed)
{
    using Code = WebAuthenticationSessionError::Code;
    struct Ending
    {
        const char *name;
        std::exception_ptr error;
        OpenRouterKeyForm::OpenRouterSignInPhase phase;
        QStringList analytics;
    };
    // Closing the browser and cancelling the task both return to idle without a word. A timeout
    // and a missing browser show the user the same text, and only the analytics line tells them
    // apart.
    const QList<Ending> endings{
        {"the user closed it", std::make_exception_ptr(WebAuthenticationSessionError(Code::canceledLogin)),
            RouterCase::idle, {}},
        {"the task was cancelled", std::make_exception_ptr(Cancelled{}), RouterCase::idle, {}},
        {"it timed out", std::make_exception_ptr(WebAuthenticationSessionError(Code::timedOut)),
            OpenRouterKeyForm::OpenRouterSignInPhase::error(pageDidNotOpen),
            {QStringLiteral(
                "openrouter_sign_in_page @ AddProviderKeySheet: The sign-in took too long. Please try again.")}},
        {"no browser", std::make_exception_ptr(WebAuthenticationSessionError(Code::cannotOpenBrowser)),
            OpenRouterKeyForm::OpenRouterSignInPhase::error(pageDidNotOpen),
            {QStringLiteral(
                "openrouter_sign_in_page @ AddProviderKeySheet: The web browser could not be opened for the sign-in.")}},
    };
    for (const Ending &ending : endings) {
        SCOPED_TRACE(ending.name);
        // The fixture is shared by all rounds, so the outcome, announcements and analytics lines
        // are emptied before each one.
        signedIn = {};
        announcements.clear();
        formAnalytics.lines.clear();
        openPage();
        browser.calls.last().reply.fail(ending.error);
        ASSERT_TRUE(finished());
        EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), ending.phase);
        // The announcement is expected only for an error phase; a cancelled step must stay silent.
        EXPECT_EQ(announcements,
            ending.phase.value() == RouterCase::error ? QStringList{pageDidNotOpen} : QStringList{});
        EXPECT_EQ(formAnalytics.lines, ending.analytics);
        // A failed browser step is told through the phase alone and leaves the form's general
        // message empty.
        EXPECT_EQ(form->errorMessage(), std::nullopt);
    }
    EXPECT_TRUE(manager.exchanges.calls.isEmpty());
}

TEST_F(ProviderKeyFormOpenRouterTest, ACallbackIsTakenOnlyWithThisSignInsStateAndACode)
{
    struct Callback
    {
        const char *name;
        // A function, because the state is made anew for each sign-in and is known only once its
        // page is open.
        std::function<QString(const QString &state)> address;
    };
    const QList<Callback> callbacks{
        {"another state",
            [](const QString &) {
                return QStringLiteral("quorell://provider-accounts/openrouter/oauth?state=forged&code=c");
            }},
        {"a matching second state after a wrong first",
            [](const QString &state) {
                // The first state decides. A check that accepted any matching value, or the last
                // one, would let this address through.
                return QStringLiteral("quorell://provider-accounts/openrouter/oauth?state=forged&state=") + state
                    + QStringLiteral("&code=c");
            }},
        {"an empty code",
            [](const QString &state) {
                // The code item is present but empty; the next row leaves it out altogether. Both
                // must be refused.
                return QStringLiteral("quorell://provider-accounts/openrouter/oauth?state=") + state
                    + QStringLiteral("&code=");
            }},
        {"no code",
            [](const QString &state) {
                return QStringLiteral("quorell://provider-accounts/openrouter/oauth?state=") + state;
            }},
        {"another host",
            [](const QString &state) {
                // State and code are valid here and in the next row, so only the host, or only the
                // path, can cause the refusal.
                return QStringLiteral("quorell://elsewhere/openrouter/oauth?state=") + state
                    + QStringLiteral("&code=c");
            }},
        {"another path",
            [](const QString &state) {
                return QStringLiteral("quorell://provider-accounts/openrouter/other?state=") + state
                    + QStringLiteral("&code=c");
            }},
    };
    for (const Callback &callback : callbacks) {
        SCOPED_TRACE(callback.name);
        signedIn = {};
        announcements.clear();
        openPage();
        // The address is built now, from the state of the page just opened.
        answerPage(callback.address(state()));
        ASSERT_TRUE(finished());
        EXPECT_EQ(form->openRouter()->openRouterSignInPhase(),
            OpenRouterKeyForm::OpenRouterSignInPhase::error(didNotFinish));
        EXPECT_EQ(announcements, QStringList{didNotFinish});
        EXPECT_EQ(form->errorMessage(), std::nullopt);
        // The error phase lets the user start again.
        EXPECT_TRUE(form->openRouter()->canStartOpenRouterSignIn());
    }
    // Checked after the loop, so it covers every row: a refused callback never reaches the
    // exchange.
    EXPECT_TRUE(manager.exchanges.calls.isEmpty());
    EXPECT_TRUE(formAnalytics.lines.isEmpty());
}

TEST_F(ProviderKeyFormOpenRouterTest, AFailedExchangeShowsTheServersOwnSentenceOrTheFormsText)
{
    struct Failure
    {
        const char *name;
        std::exception_ptr error;
        // Left empty when the server's words must not appear; the general text for the error is
        // expected instead.
        QString shown;
    };
    // Only the text of a 400 is shown. The "stack trace" sent with the 500 stays hidden, and "Key
    // sk-or-typed-secret is not valid." becomes "Key [redacted] is not valid." because that key is
    // in the form's field.
    const QList<Failure> failures{
        {"400 with a message", test::httpFailure(400, QStringLiteral("This key’s label is taken.")),
            QStringLiteral("This key’s label is taken.")},
        {"400 without one", test::httpFailure(400, QString()), QString()},
        {"500 with a message", test::httpFailure(500, QStringLiteral("stack trace")), QString()},
        {"400 quoting the typed key", test::httpFailure(400, QStringLiteral("Key sk-or-typed-secret is not valid.")),
            QStringLiteral("Key [redacted] is not valid.")},
    };
    // A key typed into the paste field before choosing to sign in instead.
    form->setApiKey(QStringLiteral("sk-or-typed-secret"));
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.name);
        signedIn = {};
        formAnalytics.lines.clear();
        openPage();
        answerWithCode();
        // Answered calls stay in the list, so its size alone does not show that this round's
        // exchange has arrived; the last reply must also be unanswered.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return manager.exchanges.calls.size() > 0 && !manager.exchanges.calls.last().reply.isFinished(); }));
        manager.exchanges.calls.last().reply.fail(failure.error);
        ASSERT_TRUE(finished());
        const QString expected = failure.shown.isEmpty() ? errorMessage(failure.error) : failure.shown;
        EXPECT_EQ(form->errorMessage(), expected);
        // Unlike a failed browser step, a failed exchange sets both the form's message and the
        // phase, with the same text.
        EXPECT_EQ(form->openRouter()->openRouterSignInPhase(),
            OpenRouterKeyForm::OpenRouterSignInPhase::error(expected));
        ASSERT_EQ(formAnalytics.lines.size(), 1);
        // Only the operation and the place are compared; the error text after them is left open.
        EXPECT_TRUE(formAnalytics.lines[0].startsWith(QStringLiteral("openrouter_sign_in @ AddProviderKeySheet: ")));
    }
    EXPECT_EQ(form->createdAccountId(), std::nullopt);
}

TEST_F(ProviderKeyFormOpenRouterTest, NoCodeIsExchangedForAFormThatLeftTheScreenOrWhoseAccountEnded)
{
    // Each row changes one thing while the page is open: the sheet, or the session that the
    // route's token belongs to.
    const QList<std::pair<const char *, std::function<void()>>> changes{
        {"the sheet closed", [this] { form->setAddFormOnScreen(false); }},
        {"the account ended", [this] { accountLife->cancel(); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        signedIn = {};
        // Undoes the change of the round before. The new source must exist before openPage, which
        // takes its token.
        form->setAddFormOnScreen(true);
        accountLife = std::make_unique<CancellationSource>();
        openPage();
        change();
        // The callback is valid, so nothing but the change can keep the code from being exchanged.
        answerWithCode();
        ASSERT_TRUE(finished());
        EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::idle);
    }
    EXPECT_TRUE(manager.exchanges.calls.isEmpty());
    EXPECT_TRUE(formAnalytics.lines.isEmpty());
}

TEST_F(ProviderKeyFormOpenRouterTest, AnAccountMadeForAClosedSheetIsDeletedForTheSameUser)
{
    // The sheet closes while the exchange, or the initialization, runs.
    for (const bool duringInitialization : {false, true}) {
        SCOPED_TRACE(duringInitialization ? "during the initialization" : "during the exchange");
        signedIn = {};
        form->setAddFormOnScreen(true);
        // Emptied because the wait below looks for any deletion, and one left from the first round
        // would satisfy it.
        manager.deletions.calls.clear();
        openPage();
        answerWithCode();
        ASSERT_TRUE(test::pumpUntil(
            [&] { return manager.exchanges.calls.size() > 0 && !manager.exchanges.calls.last().reply.isFinished(); }));
        // In the first round the sheet closes before the exchange is answered, in the second only
        // once the initialization is waiting. In both the account already exists on the server and
        // has to go.
        if (!duringInitialization)
            form->setAddFormOnScreen(false);
        manager.exchanges.calls.last().reply.finish(openRouterAccount());
        if (duringInitialization) {
            ASSERT_TRUE(test::pumpUntil([&] {
                return manager.initializations.calls.size() > 0
                    && !manager.initializations.calls.last().reply.isFinished();
            }));
            form->setAddFormOnScreen(false);
            manager.initializations.calls.last().reply.finish();
        }
        ASSERT_TRUE(test::pumpUntil([&] { return !manager.deletions.calls.isEmpty(); }));
        // The deletion names the account and the user who signed in, recorded as "or-1 | uid-1".
        EXPECT_EQ(manager.deletions.argsSent(), QStringList{QStringLiteral("or-1 | uid-1")});
        // The form is already idle and without an account id while the deletion is still held, so
        // the clean-up does not delay its state.
        EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::idle);
        EXPECT_EQ(form->createdAccountId(), std::nullopt);
        manager.deletions.calls.last().reply.finish();
        ASSERT_TRUE(finished());
    }
    // An account that is removed again is not reported as added.
    EXPECT_TRUE(formAnalytics.lines.isEmpty());
}

TEST_F(ProviderKeyFormOpenRouterTest, AnAccountMadeBeforeTheSessionEndedIsNeitherKeptNorDeleted)
{
    // The second round closes the sheet as well, which with a live session would lead to a
    // deletion. The ended session takes precedence.
    for (const bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen ? "sheet open" : "sheet closed");
        signedIn = {};
        accountLife = std::make_unique<CancellationSource>();
        form->setAddFormOnScreen(true);
        openPage();
        answerWithCode();
        ASSERT_TRUE(test::pumpUntil(
            [&] { return manager.exchanges.calls.size() > 0 && !manager.exchanges.calls.last().reply.isFinished(); }));
        // Cancelled before the exchange is answered, so the account arrives for a session that is
        // already over.
        accountLife->cancel();
        form->setAddFormOnScreen(onScreen);
        manager.exchanges.calls.last().reply.finish(openRouterAccount());
        ASSERT_TRUE(finished());
        EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::idle);
        EXPECT_EQ(form->createdAccountId(), std::nullopt);
    }
    // Covers both rounds: after the session has ended, no further call is made for the account.
    EXPECT_TRUE(manager.deletions.calls.isEmpty());
    EXPECT_TRUE(manager.initializations.calls.isEmpty());
}

TEST_F(ProviderKeyFormOpenRouterTest, FailuresAfterTheExchangeAreOnlyLogged)
{
    test::LogCapture log;
    manager.exchanges.autoReply = [](const QString &) { return openRouterAccount(); };
    // A call without a result is answered with an optional error: a value fails it, here with a
    // 503.
    manager.initializations.autoReply = [](const QString &) { return std::optional(test::httpFailure(503)); };
    openPage();
    answerWithCode();
    ASSERT_TRUE(finished());
    // The account exists once the exchange succeeds, so a failed initialization still counts as
    // success and is reported as added.
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::success);
    EXPECT_EQ(formAnalytics.lines, QStringList{accountAdded});
    EXPECT_EQ(log.lines(),
        QStringList{QStringLiteral("⚠️ OpenRouter account or-1 did not initialize after sign-in")});

    // A clean-up that fails leaves the account and only says so.
    log.clear();
    auto closing = makeForm(Form::AddMode{QStringLiteral("openrouter")});
    // A new form is needed because the first one has succeeded and cannot sign in again. Swapping
    // keeps the old one alive in closing until the test ends.
    form.swap(closing);
    form->setDisplayName(QStringLiteral("Mine"));
    form->setAcceptedPrivacy(true);
    manager.deletions.autoReply = [](const QString &) { return std::optional(test::httpFailure(500)); };
    signedIn = {};
    // Removes the automatic answer, so this initialization is held and the sheet can close while
    // it runs.
    manager.initializations.autoReply = nullptr;
    openPage();
    answerWithCode();
    // The first form's call is still in the list, so the second one is there when the size passes
    // one.
    ASSERT_TRUE(test::pumpUntil([&] { return manager.initializations.calls.size() > 1; }));
    form->setAddFormOnScreen(false);
    manager.initializations.calls.last().reply.finish();
    ASSERT_TRUE(finished());
    EXPECT_EQ(log.lines(),
        QStringList{QStringLiteral("⚠️ OpenRouter account or-1 from a form off screen was not deleted")});
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::idle);
    // Still the single line from the first form; the second sign-in adds none.
    EXPECT_EQ(formAnalytics.lines, QStringList{accountAdded});
}

TEST_F(ProviderKeyFormOpenRouterTest, NothingStartsUntilTheFormMayStartASignIn)
{
    form->setAcceptedPrivacy(false);
    // Runs the call to its end instead of using openPage, which would wait for a page that must
    // not open.
    test::runTask(form->openRouter()->signInWithOpenRouter(route()));
    form->setAcceptedPrivacy(true);
    // Consent is given again, so the blank name alone has to stop the sign-in; two spaces count as
    // no name.
    form->setDisplayName(QStringLiteral("  "));
    test::runTask(form->openRouter()->signInWithOpenRouter(route()));
    EXPECT_TRUE(browser.calls.isEmpty());
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::idle);
}

// Runs the same sign-in over the real request code and the fake backend, where paths, bodies and
// refusals can be checked as sent.
class ProviderKeyFormOpenRouterWire : public test::ProviderKeyFormWireTest
{
protected:
    void SetUp() override
    {
        ProviderKeyFormWireTest::SetUp();
        form = makeForm(Form::AddMode{QStringLiteral("openrouter")});
        form->setDisplayName(QStringLiteral("My OpenRouter"));
        form->setAcceptedPrivacy(true);
        // The id "or/1" contains a slash, so it must be sent as "or%2F1" to remain one path
        // segment. Unescaped, the request would miss this route.
        backend.on("POST", "/api/v1/provider-accounts/or%2F1/initialize")
            .always(fake::Reply::json(QJsonObject{{QStringLiteral("provider_account_id"), QStringLiteral("or/1")},
                {QStringLiteral("status"), QStringLiteral("ready")}}));
    }

    fake::Route &exchange() { return backend.on("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange"); }

    // Signs in through a browser step that comes back at once with a code.
    void signIn()
    {
        OpenRouterKeyForm::OpenRouterSignInRoute route;
        route.authorizeEndpoint = QStringLiteral("https://openrouter.example/auth");
        route.apiBaseURL = backend.baseUrl().toString() + QStringLiteral("api/v1");
        route.account = AccountHandle(QStringLiteral("uid-1"), accountLife.token());
        // Answers with the state read from the page itself, so the callback matches and the
        // sign-in goes straight on to the exchange.
        route.authenticate = [](QUrl page) -> QCoro::Task<QUrl> {
            co_return QUrl(QStringLiteral("quorell://provider-accounts/openrouter/oauth?state=")
                + queryItem(page, "state") + QStringLiteral("&code=the-code"));
        };
        test::runTask(form->openRouter()->signInWithOpenRouter(std::move(route)));
    }

    CancellationSource accountLife;
    std::unique_ptr<Form> form;
};

TEST_F(ProviderKeyFormOpenRouterWire, TheExchangeAndTheInitializationOnTheWire)
{
    exchange().always(fake::Reply::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("or/1")},
        {QStringLiteral("provider"), QStringLiteral("openrouter")},
        {QStringLiteral("display_name"), QStringLiteral("My OpenRouter")},
        {QStringLiteral("status"), QStringLiteral("healthy")},
        {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat")}}}));
    signIn();
    const QJsonObject body = bodySentTo("/api/v1/provider-accounts/openrouter/oauth/exchange");
    // QJsonObject returns its keys sorted, so this fixes which fields are sent, not their order.
    // The user id is not among them.
    EXPECT_EQ(body.keys(),
        (QStringList{QStringLiteral("code"), QStringLiteral("code_verifier"), QStringLiteral("display_name"),
            QStringLiteral("scopes")}));
    EXPECT_EQ(body[QStringLiteral("code")].toString(), QStringLiteral("the-code"));
    EXPECT_EQ(backend.requests("POST", "/api/v1/provider-accounts/or%2F1/initialize").size(), 1);
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase(), RouterCase::success);
}

TEST_F(ProviderKeyFormOpenRouterWire, AnExchangeForAnotherUserIsNeverSent)
{
    // In this fixture signedIn is the current user's id. The route still belongs to "uid-1", so
    // the exchange is refused before a request goes out and the refusal is shown as an error.
    signedIn = QStringLiteral("uid-2");
    signIn();
    EXPECT_TRUE(backend.requests("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange").isEmpty());
    EXPECT_EQ(form->errorMessage(), QStringLiteral("No authentication token available"));
    EXPECT_EQ(form->openRouter()->openRouterSignInPhase().value(), RouterCase::error);
}

TEST_F(ProviderKeyFormOpenRouterWire, ARefusedExchangeShowsTheServersSentenceOnlyForA400)
{
    // The same sentence is sent with each status. A 400 shows it bare, 409 and 422 put the status
    // in front, and a 401 replaces it with the sign-in text.
    const std::pair<int, const char *> refusals[] = {
        {400, "This OpenRouter key is already connected."},
        {409, "HTTP 409: This OpenRouter key is already connected."},
        {422, "HTTP 422: This OpenRouter key is already connected."},
        {401, "Unauthorized - please sign in again"},
    };
    for (const auto &[status, shown] : refusals) {
        SCOPED_TRACE(status);
        // A new form for each status, so a message left from the round before cannot pass for this
        // one's.
        form = makeForm(Form::AddMode{QStringLiteral("openrouter")});
        form->setDisplayName(QStringLiteral("My OpenRouter"));
        form->setAcceptedPrivacy(true);
        exchange().once(fake::Reply::json(
            QJsonObject{{QStringLiteral("detail"), QStringLiteral("This OpenRouter key is already connected.")}},
            status));
        signIn();
        EXPECT_EQ(form->errorMessage(), QString::fromUtf8(shown));
        EXPECT_EQ(form->openRouter()->openRouterSignInPhase(),
            OpenRouterKeyForm::OpenRouterSignInPhase::error(QString::fromUtf8(shown)));
    }
}

} // namespace
} // namespace quorell
