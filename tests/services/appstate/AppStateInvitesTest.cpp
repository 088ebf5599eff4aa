// Invitations staged from links, confirmed by the person and accepted once
// the app is ready.

#include "services/appstate/AppState.h"

#include "api/client/APIError.h"
#include "base/async/SharedCompletion.h"
#include "services/appstate/FlowValues.h"
#include "services/appstate/InvitationAcceptanceErrorText.h"
#include "services/appstate/StagedWyrleInviteTokenStoring.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <memory>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Field = AppState::Field;

// The token in this link is "tok-1", which is what the tests expect in the pending link and in the
// store.
const QString inviteUrl = QStringLiteral("quorell://invites/accept?token=tok-1");

DeepLinkTarget inviteTarget(const QString &token)
{
    return DeepLinkTarget{DeepLinkTarget::AcceptWyrleInvite{token}};
}

// The error is taken by value, so the coroutine holds its own reference to it. It surfaces where
// the task is awaited, not where failWith() is called.
template <typename T>
QCoro::Task<T> failWith(std::exception_ptr error)
{
    std::rethrow_exception(error);
    // T(), not T{}: for void only the former is an expression.
    co_return T();
}

// Without a message the acceptance falls back to a text chosen by the status; with one, the
// message itself is shown.
std::exception_ptr httpFailure(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

class AppStateInvitesTest : public test::AppStateFixture
{
protected:
    void TearDown() override
    {
        state.reset();
        test::pumpEvents();
    }

    // Signed in, key verified, onboarding done.
    AppState &readyState()
    {
        // This builds a new state, so a test must change its dependencies before calling it. Being
        // signed in is not set here: that comes in with the argument of accept().
        AppState &appState = makeState();
        appState.keyCheck().setKeyVerificationStatus(keyverification::Verified{});
        appState.setHasCompletedOnboarding(true);
        return appState;
    }

    // Runs the acceptance to its end, so it suits only calls that can finish without the test's
    // help. An acceptance that is held open is started with test::collect() instead.
    bool accept(bool isAuthenticated = true) { return test::runTask(state->acceptStagedWyrleInvite(isAuthenticated)); }

    // Staging and clearing reach the store through queued work. The pump lets that work finish
    // first; read at once, the item could still be the previous one.
    std::optional<QByteArray> settledItem()
    {
        test::pumpEvents();
        return links.stagedItem();
    }

    void acceptFailsWith(std::exception_ptr error)
    {
        // Takes effect for a state made afterwards, so call it before readyState().
        dependencies.links.acceptInvite = [error](QString) { return failWith<WyrleInvite>(error); };
    }
};

// A token of nothing but white space is ignored altogether: the usage link stays pending and
// nothing is stored. Of two tokens staged in a row without a pump between them, the later must win
// both as the pending link and in the store.
TEST_F(AppStateInvitesTest, StagingKeepsTheTrimmedTokenAndReplacesAnOlderOne)
{
    AppState &appState = makeState();
    appState.setPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Usage{}});
    appState.stageWyrleInviteToken(QStringLiteral(" \n\t"));
    EXPECT_EQ(appState.pendingDeepLink(), DeepLinkTarget{DeepLinkTarget::Usage{}});
    EXPECT_EQ(settledItem(), std::nullopt);

    appState.stageWyrleInviteToken(QStringLiteral("  first\n"));
    appState.stageWyrleInviteToken(QStringLiteral("second"));
    EXPECT_EQ(appState.pendingDeepLink(), inviteTarget(QStringLiteral("second")));
    // The token was staged directly and not through a link, so there is no origin to report.
    EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::unknown);
    EXPECT_EQ(settledItem(), QByteArray("second"));
}

TEST_F(AppStateInvitesTest, StagingRefusesWhatNoTokenLooksLike)
{
    AppState &appState = makeState();
    appState.stageWyrleInviteToken(QStringLiteral("kept"));
    // The four inputs are a token with a NUL, one with a character that reverses the text
    // direction, one of 1,048,576 letters and one with a letter outside ASCII. Each is tried both
    // directly and through a link.
    for (const QString &hostile : {QStringLiteral("tok") + QChar(u'\0'), QStringLiteral("tok\u202Een"),
             QString(1 << 20, u'a'), QStringLiteral("t\u00f6k")}) {
        appState.stageWyrleInviteToken(hostile);
        // Percent encoding carries the characters through the link intact, with the NUL as %00, so
        // that the token check is what refuses them.
        appState.handleDeepLink(QStringLiteral("quorell://invites/accept?token=")
                + QString::fromLatin1(QUrl::toPercentEncoding(hostile)),
            AnalyticsEntryPoint::deepLink);
    }
    EXPECT_EQ(appState.pendingDeepLink(), inviteTarget(QStringLiteral("kept")));
    EXPECT_FALSE(appState.linkAwaitingConfirmation());
    EXPECT_EQ(settledItem(), QByteArray("kept"));
}

// An invitation differs from the other links that wait: it is pending and awaiting confirmation at
// the same time. The confirmation holds back the acceptance, not the display of the link.
TEST_F(AppStateInvitesTest, AnOutsideInvitationIsAcceptedOnlyAfterTheConfirmation)
{
    AppState &appState = readyState();
    QList<Field> changes;
    QObject::connect(&appState, &AppState::changed, [&changes](Field field) { changes << field; });

    appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::deepLink);
    EXPECT_EQ(appState.pendingDeepLink(), inviteTarget(QStringLiteral("tok-1")));
    EXPECT_EQ(appState.linkAwaitingConfirmation(), inviteTarget(QStringLiteral("tok-1")));
    EXPECT_TRUE(changes.contains(Field::linkAwaitingConfirmation));
    EXPECT_EQ(appState.flows().inviteLinkEntryPoint(), AnalyticsEntryPoint::deepLink);

    // The refusal before the confirmation costs nothing: no request, no recorded attempt, and the
    // token stays stored for the acceptance that follows.
    EXPECT_FALSE(accept());
    EXPECT_TRUE(links.acceptedTokens.isEmpty()) << "no join without the person's yes";
    EXPECT_TRUE(links.attempts.isEmpty());
    EXPECT_EQ(settledItem(), QByteArray("tok-1"));

    appState.confirmLinkAwaitingConfirmation();
    EXPECT_FALSE(appState.linkAwaitingConfirmation());
    EXPECT_TRUE(accept());
    EXPECT_EQ(links.acceptedTokens, QStringList{QStringLiteral("tok-1")});
    EXPECT_EQ(links.openedInvites.size(), 1);
    EXPECT_EQ(links.attemptActions, QList{FeatureAction::peopleAcceptInvite});
    // The entry point kept from the link names the start of the attempt. It is forgotten once the
    // invitation is accepted, as are the pending link and the stored token.
    EXPECT_EQ(links.attempts, (QStringList{QStringLiteral("start deep_link"), QStringLiteral("finish success")}));
    EXPECT_FALSE(appState.pendingDeepLink());
    EXPECT_FALSE(appState.flows().pendingWyrleInviteError());
    EXPECT_FALSE(appState.flows().isAcceptingWyrleInvite());
    EXPECT_FALSE(appState.flows().inviteLinkEntryPoint());
    EXPECT_EQ(settledItem(), std::nullopt);
}

// Declining has to clear the stored token as well as the pending link. If the token stayed, the
// next acceptance would read it from the store and ask again.
TEST_F(AppStateInvitesTest, DecliningForgetsTheInvitation)
{
    AppState &appState = readyState();
    appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::deepLink);
    appState.declineLinkAwaitingConfirmation();

    EXPECT_FALSE(appState.linkAwaitingConfirmation());
    EXPECT_FALSE(appState.pendingDeepLink());
    EXPECT_EQ(settledItem(), std::nullopt);
    EXPECT_FALSE(accept());
    EXPECT_TRUE(links.acceptedTokens.isEmpty());
}

TEST_F(AppStateInvitesTest, AnInvitationFromInsideTheAppNeedsNoSecondYes)
{
    AppState &appState = readyState();
    appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::notification);
    EXPECT_FALSE(appState.linkAwaitingConfirmation());
    EXPECT_TRUE(accept());
    EXPECT_EQ(links.attempts, (QStringList{QStringLiteral("start notification"), QStringLiteral("finish success")}));
}

// What an older version kept unchecked is no staged invitation now.
TEST_F(AppStateInvitesTest, AStoredTokenThatNoLinkCouldStageCountsAsNone)
{
    AppState &appState = readyState();
    // The first array gives its length, 6, because a constructor without one would stop at the NUL
    // and store the acceptable token "tok". The second literal is split because the "e" after \xae
    // would otherwise be read as another hex digit.
    for (const QByteArray &stored : {QByteArray("tok\0en", 6),
             QByteArray("tok\xe2\x80\xae"
                        "en"),
             QByteArray(4096, 'a'), QByteArray("zweit\xc3\xab")}) {
        // Hex keeps the NUL and the non-ASCII bytes out of the trace, and forty digits show the
        // first twenty bytes, which shortens the array of 4096.
        SCOPED_TRACE(stored.toHex().left(40).toStdString());
        // Written straight to the secret store, past the check that staging makes, so that reading
        // has to judge the token by itself.
        links.secrets.setSecret(KeychainStagedWyrleInviteTokenStore::service,
            KeychainStagedWyrleInviteTokenStore::account, stored);
        EXPECT_EQ(test::runTask(appState.stagedWyrleInviteToken(true)), std::nullopt);
        EXPECT_FALSE(accept());
        EXPECT_FALSE(appState.pendingDeepLink());
        EXPECT_FALSE(appState.linkAwaitingConfirmation());
    }
    EXPECT_TRUE(links.acceptedTokens.isEmpty());
}

// The test walks one stored token through several acceptances: it is asked about, displaced by
// another question, asked about again and finally accepted, while an unrelated pending link must
// survive each step from the moment it is set.
TEST_F(AppStateInvitesTest, AStoredTokenAsksAgainAfterARelaunchAndKeepsAnotherPendingLink)
{
    links.secrets.setSecret(KeychainStagedWyrleInviteTokenStore::service, KeychainStagedWyrleInviteTokenStore::account,
        "stored");
    AppState &appState = readyState();

    // Re-armed although the confirmation step then stops it.
    EXPECT_FALSE(accept());
    EXPECT_EQ(appState.pendingDeepLink(), inviteTarget(QStringLiteral("stored")));
    EXPECT_EQ(appState.linkAwaitingConfirmation(), inviteTarget(QStringLiteral("stored")));

    // With another link pending, the readiness check leaves it and the
    // navigation generation alone.
    appState.setPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}});
    appState.handleDeepLink(QStringLiteral("quorell://ombry/new-thread"), AnalyticsEntryPoint::deepLink);
    // Taken after the two links above, which may move the generation themselves, so that the
    // comparison covers only the acceptance.
    const quint64 generation = appState.navigationGeneration();
    EXPECT_FALSE(accept());
    EXPECT_EQ(appState.pendingDeepLink(), DeepLinkTarget{DeepLinkTarget::Activity{}});
    EXPECT_EQ(appState.navigationGeneration(), generation);
    EXPECT_EQ(appState.linkAwaitingConfirmation(), DeepLinkTarget{DeepLinkTarget::OmbryNewThread{}})
        << "one question at a time";

    // With the question about the new thread answered, the next acceptance is free to ask about
    // the stored invitation again. It still returns false, and only the one after the confirmation
    // goes through.
    appState.declineLinkAwaitingConfirmation();
    EXPECT_FALSE(accept());
    appState.confirmLinkAwaitingConfirmation();
    EXPECT_TRUE(accept()) << "accepting leaves the other link pending too";
    EXPECT_EQ(appState.pendingDeepLink(), DeepLinkTarget{DeepLinkTarget::Activity{}});
    EXPECT_TRUE(links.attempts.isEmpty()) << "no link origin after a relaunch, so no attempt";
}

// Each case breaks one condition and meets the other two. The link comes from inside the app, so
// no confirmation is open that could stop the acceptance instead.
TEST_F(AppStateInvitesTest, NotReadyChangesNothing)
{
    const struct
    {
        const char *name;
        bool authenticated;
        KeyVerificationStatus key;
        bool onboarded;
    } cases[] = {
        {"signed out", false, keyverification::Verified{}, true},
        {"key checking", true, keyverification::Checking{}, true},
        {"onboarding open", true, keyverification::Verified{}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &appState = makeState();
        appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::inlineContent);
        appState.keyCheck().setKeyVerificationStatus(c.key);
        appState.setHasCompletedOnboarding(c.onboarded);
        EXPECT_FALSE(accept(c.authenticated));
        EXPECT_EQ(appState.pendingDeepLink(), inviteTarget(QStringLiteral("tok-1")));
        // The origin and the token outlast the refusal, so an acceptance made once the app is
        // ready can still report where the invitation came from.
        EXPECT_EQ(appState.flows().inviteLinkEntryPoint(), AnalyticsEntryPoint::inlineContent);
        EXPECT_EQ(settledItem(), QByteArray("tok-1"));
        EXPECT_TRUE(links.attempts.isEmpty());
    }
}

// Whether the token is kept depends on the answer. Status 409 means the invitation has already
// been used, so the token and its link are dropped although the error is still shown. After 410 or
// an error that is no server answer, both remain for another try.
TEST_F(AppStateInvitesTest, FailuresKeepTheTokenForARetryButAnAcceptedOneIsForgotten)
{
    const struct
    {
        const char *name;
        std::exception_ptr error;
        QString text;
        bool kept;
        QString finish;
    } cases[] = {
        {"409 without a message", httpFailure(409), QStringLiteral("This invitation was already accepted."), false,
            QStringLiteral("finish failure unknown")},
        {"410 with a message", httpFailure(410, QStringLiteral("Gone for good")), QStringLiteral("Gone for good"), true,
            QStringLiteral("finish failure unknown")},
        {"not a server answer", std::make_exception_ptr(test::SampleError()), QStringLiteral("The sample failed."),
            true, QStringLiteral("finish failure unknown")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        links.attempts.clear();
        // The failing operation has to be in place before readyState() builds the state from the
        // dependencies.
        acceptFailsWith(c.error);
        AppState &appState = readyState();
        appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::inlineContent);

        EXPECT_FALSE(accept());
        EXPECT_EQ(appState.flows().pendingWyrleInviteError(), c.text);
        EXPECT_FALSE(appState.flows().isAcceptingWyrleInvite());
        EXPECT_EQ(links.attempts, (QStringList{QStringLiteral("start inline"), c.finish}));
        if (c.kept) {
            EXPECT_EQ(appState.pendingDeepLink(), inviteTarget(QStringLiteral("tok-1")));
            EXPECT_EQ(settledItem(), QByteArray("tok-1"));
        } else {
            EXPECT_FALSE(appState.pendingDeepLink());
            EXPECT_EQ(settledItem(), std::nullopt);
        }
        // The secret store outlives each pass's state, so a token that was kept is overwritten
        // here and cannot turn up in the next case.
        links.secrets.setSecret(KeychainStagedWyrleInviteTokenStore::service,
            KeychainStagedWyrleInviteTokenStore::account, QByteArray());
    }
}

// Joining and opening are separate steps. Once the server has accepted, a failure to open the
// wyrle changes only the message: the call returns true and the token is cleared, so the
// invitation is not sent again.
TEST_F(AppStateInvitesTest, AJoinedWyrleThatCannotBeOpenedStillCountsAsAccepted)
{
    dependencies.links.openAcceptedInvite = [](WyrleInvite, AppState &) {
        return failWith<void>(std::make_exception_ptr(test::SampleError()));
    };
    AppState &appState = readyState();
    appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::inlineContent);

    EXPECT_TRUE(accept());
    EXPECT_EQ(appState.flows().pendingWyrleInviteError(),
        QStringLiteral("Invitation accepted, but we couldn't open the wyrle. Find it in your wyrle list."));
    EXPECT_EQ(settledItem(), std::nullopt);
    EXPECT_FALSE(appState.flows().isAcceptingWyrleInvite());
}

TEST_F(AppStateInvitesTest, ASecondAcceptanceWhileOneRunsReturnsFalse)
{
    SharedCompletion<WyrleInvite> answer;
    // Returns the completion's own wait, so the request stays open until the test finishes it.
    dependencies.links.acceptInvite = [&answer](QString) { return answer.wait(); };
    AppState &appState = readyState();
    appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::inlineContent);

    test::TaskOutcome<bool> first;
    test::collect(appState.acceptStagedWyrleInvite(true), first);
    // The second call has to meet an acceptance that is already running, so the test waits for the
    // flag before making it.
    ASSERT_TRUE(test::pumpUntil([&] { return appState.flows().isAcceptingWyrleInvite(); }));
    EXPECT_FALSE(accept());
    // The refused second call must not touch the token. It stays stored until the first one has
    // its answer.
    EXPECT_EQ(settledItem(), QByteArray("tok-1"));

    answer.finish(WyrleInvite{.id = QStringLiteral("i"), .wyrleId = QStringLiteral("w")});
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
    EXPECT_EQ(first.value, true);
}

// A token store whose loads wait until the test answers them.
class HeldTokenStore final : public StagedWyrleInviteTokenStoring
{
public:
    // Copies of a SharedCompletion share one result, so a test can keep a copy and answer a load
    // without holding the store itself.
    SharedCompletion<std::optional<QString>> answer;

    // Saving and clearing do nothing, so a load can still return a token after the app state has
    // cleared it. That is how a read that began earlier and ends late is played.
    QCoro::Task<void> saveToken(QString) override { co_return; }
    // Hands on the completion's task instead of being a coroutine, so nothing here uses the
    // store's members after the wait.
    QCoro::Task<std::optional<QString>> loadToken() override { return answer.wait(); }
    QCoro::Task<void> clearToken() override { co_return; }
};

// An acceptance that waits until the test answers it, counting the
// requests sent, over a token store whose reads wait too.
struct HeldAcceptance
{
    SharedCompletion<WyrleInvite> answer;
    // Copied from the store before the store is moved into the dependencies, which leaves the test
    // a way to answer its loads.
    SharedCompletion<std::optional<QString>> load;
    int sent = 0;

    // Construct this before the state. The accept operation keeps a pointer to this object, so it
    // must also outlive the state that may call it.
    explicit HeldAcceptance(AppState::Dependencies &dependencies)
    {
        dependencies.links.acceptInvite = [this](QString) {
            ++sent;
            return answer.wait();
        };
        auto store = std::make_shared<HeldTokenStore>();
        load = store->answer;
        dependencies.links.stagedInviteTokens = std::move(store);
    }
    // A copy would have its own counter, while the installed operation would go on counting in the
    // original.
    HeldAcceptance(const HeldAcceptance &) = delete;
    HeldAcceptance &operator=(const HeldAcceptance &) = delete;
};

// Two attempts at the pending link: the first takes it and is sent, so the
// second reads the store and waits there.
void startTwoAttempts(AppState &appState, const HeldAcceptance &held, test::TaskOutcome<bool> &first,
    test::TaskOutcome<bool> &second)
{
    // The flag shows that the first attempt is past the point where it takes the pending link.
    // Were the second started earlier, it could find that link and would not have to read the
    // store.
    test::collect(appState.acceptStagedWyrleInvite(true), first);
    ASSERT_TRUE(test::pumpUntil([&] { return appState.flows().isAcceptingWyrleInvite(); }));
    test::collect(appState.acceptStagedWyrleInvite(true), second);
    // The first attempt did not need the store, so the one waiter is the second. An ASSERT in this
    // function returns only from the function, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(test::pumpUntil([&] { return held.load.waiters() == 1; }));
}

// Attempts are asked for whenever a readiness input changes, so two can be on
// their way at once: the one that reads the stored token while the other is
// answered must not send the same invitation again.
TEST_F(AppStateInvitesTest, AnAttemptWaitingOnTheStoreWhileAnotherIsAnsweredSendsNothingMore)
{
    const struct
    {
        const char *name;
        // A null pointer stands for success: the loop below then finishes the request with an
        // invitation instead of failing it.
        std::exception_ptr error;
    } cases[] = {
        {"the other failed", httpFailure(410)},
        {"the other was accepted", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HeldAcceptance held(dependencies);
        AppState &appState = readyState();
        appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::inlineContent);

        test::TaskOutcome<bool> first;
        test::TaskOutcome<bool> second;
        ASSERT_NO_FATAL_FAILURE(startTwoAttempts(appState, held, first, second));

        if (c.error)
            held.answer.fail(c.error);
        else
            held.answer.finish(WyrleInvite{.id = QStringLiteral("i"), .wyrleId = QStringLiteral("w")});
        // The order matters: the first attempt must be over before the load is answered. The
        // second then wakes with a token that looks valid and with no acceptance running, so
        // neither of these can be what stops it.
        ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
        held.load.finish(std::optional(QStringLiteral("tok-1")));
        ASSERT_TRUE(test::pumpUntil([&] { return second.done; }));
        EXPECT_EQ(second.value, false);
        EXPECT_EQ(held.sent, 1);
        EXPECT_FALSE(appState.flows().isAcceptingWyrleInvite());
        // The state holds the operation that points into held, so it has to go before held leaves
        // scope at the end of the pass.
        state.reset();
    }
}

// The shell starts an acceptance at each pending invitation link it is told
// of while none runs. A failed acceptance puts its link back while it still
// runs, so that is no new request; an attempt whose read of the store ends
// after that finds the link back already and must not tell it again, or the
// shell sends the failed invitation a second time.
TEST_F(AppStateInvitesTest, AStoreReadEndingAfterAFailureTellsTheLinkPutBackNoMore)
{
    // The observer is connected after the link was handled, so the list of shell attempts contains
    // only what is told during and after the two attempts, not the first arrival of the link.
    HeldAcceptance held(dependencies);
    AppState &appState = readyState();
    appState.handleDeepLink(inviteUrl, AnalyticsEntryPoint::inlineContent);

    QList<std::shared_ptr<test::TaskOutcome<bool>>> shellAttempts;
    QObject::connect(&appState, &AppState::changed, &appState, [&](Field field) {
        // Skips changes to other fields, the clearing of the link, and a link put back while the
        // failed acceptance still has its flag set.
        if (field != Field::pendingDeepLink || !appState.pendingDeepLink() || appState.flows().isAcceptingWyrleInvite())
            return;
        // The outcome is shared because the list may move its elements as it grows, while the
        // running task keeps writing to the same object.
        auto outcome = std::make_shared<test::TaskOutcome<bool>>();
        shellAttempts.append(outcome);
        // Starts the attempt from the event loop, after the write that announced the link has
        // returned. With the state as context, the timer's call is dropped if the state goes
        // first.
        QTimer::singleShot(0, &appState,
            [&appState, outcome] { test::collect(appState.acceptStagedWyrleInvite(true), *outcome); });
    });

    test::TaskOutcome<bool> first;
    test::TaskOutcome<bool> second;
    ASSERT_NO_FATAL_FAILURE(startTwoAttempts(appState, held, first, second));

    held.answer.fail(httpFailure(410));
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));
    ASSERT_EQ(appState.pendingDeepLink(), inviteTarget(QStringLiteral("tok-1"))) << "kept for a later try";
    held.load.finish(std::optional(QStringLiteral("tok-1")));
    ASSERT_TRUE(test::pumpUntil([&] { return second.done; }));
    // An attempt the shell had queued would run only now. Without this pump the count below could
    // be right merely because the second request had not been sent yet.
    test::pumpEvents();
    EXPECT_EQ(held.sent, 1);
    EXPECT_TRUE(shellAttempts.isEmpty());
    EXPECT_EQ(appState.pendingDeepLink(), inviteTarget(QStringLiteral("tok-1")));
}

// The weak pointer observes the store without keeping it. After the move the test holds no share
// of its own, so once the state and the dependencies let go, only a waiting load could still keep
// the store alive.
TEST_F(AppStateInvitesTest, ALoadOnItsWayKeepsNoShareOfTheTokenStoreOnceTheAppGoes)
{
    auto store = std::make_shared<HeldTokenStore>();
    const std::weak_ptr<HeldTokenStore> watched = store;
    // This copy keeps the completion usable after the store is destroyed, so the waiting load can
    // still be answered.
    SharedCompletion<std::optional<QString>> answer = store->answer;
    dependencies.links.stagedInviteTokens = std::move(store);
    AppState &appState = makeState();
    test::TaskOutcome<std::optional<QString>> loaded;
    test::collect(appState.stagedWyrleInviteToken(false), loaded);
    ASSERT_EQ(answer.waiters(), 1);

    // The store goes with the app, so that what it reaches is never used after.
    state.reset();
    dependencies.links.stagedInviteTokens.reset();
    EXPECT_TRUE(watched.expired());
    // The late answer must still bring the waiting task to its end, but with the app state gone no
    // token comes out of it.
    answer.finish(std::optional(QStringLiteral("tok-1")));
    ASSERT_TRUE(test::pumpUntil([&] { return loaded.done; }));
    EXPECT_FALSE(loaded.value);
}

// The rows show the order of choice. Status 403 appears twice: with a server message that message
// is used, without one the text for the status. Status 500 gets the general sentence, and errors
// that carry no HTTP status speak with their own message.
TEST(InvitationAcceptanceErrorText, ServerMessageElseStatusElseTheErrorsOwn)
{
    const struct
    {
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {httpFailure(403, QStringLiteral("Use your work address")), QStringLiteral("Use your work address")},
        {httpFailure(400), QStringLiteral("Complete encryption key setup, then try again.")},
        {httpFailure(403), QStringLiteral("Sign in with the email address that received this invitation.")},
        {httpFailure(404), QStringLiteral("This invitation link is invalid.")},
        {httpFailure(409), QStringLiteral("This invitation was already accepted.")},
        {httpFailure(410), QStringLiteral("This invitation has expired or was revoked.")},
        {httpFailure(500), QStringLiteral("Could not accept the invitation.")},
        {std::make_exception_ptr(APIError(apierror::Unauthorized{})), APIError(apierror::Unauthorized{}).message()},
        {std::make_exception_ptr(test::SampleError()), QStringLiteral("The sample failed.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(invitationAcceptanceErrorText(c.error), c.text);
}

} // namespace
} // namespace quorell
