/*
 * Checks how the analytics service follows an attempt from its intent event to its result. A start
 * call returns an id, and later calls with that id send an event at most once per name, until the
 * attempt is closed, discarded or dropped with its account. The tests steer the fixture's account
 * and clock, which decide ownership and durations, and read what the client recorded. Feature
 * attempts close with their result, turn attempts stay open after their terminal event so that
 * rendering can still be reported, and auth attempts survive an account change. Since client.last
 * reads the newest event of a name, each check has to follow the call it is about before another
 * event of that name goes out.
 */
#include "tests/services/AnalyticsTestFixture.h"

#include "base/text/UUID.h"
#include "models/navigation/SettingsPane.h"

#include <QtCore/QStringList>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// Ties an event to its attempt: the value under this key equals the id that the start call
// returned.
const QString attemptIdKey = QStringLiteral("attempt_id");

// Adds shortcuts for the newest event of a name and for the number of events sent under it. No
// test here clears the client, so a count covers everything since the test began.
class AnalyticsServiceAttempts : public AnalyticsTest
{
protected:
    QString value(const QString &event, const char *key) { return text(client.last(event)[QString::fromUtf8(key)]); }
    qsizetype count(const char *event) { return client.named(QString::fromUtf8(event)).size(); }
};

} // namespace

TEST_F(AnalyticsServiceAttempts, FeatureAttemptSendsIntentThenOneResult)
{
    // Set before the start, because an attempt belongs to the account that is current at that
    // moment.
    account = QStringLiteral("user-a");
    const FeatureAttempt attempt =
        service().startFeatureAttempt(FeatureAction::memoryAdd, AnalyticsEntryPoint::sidebar, std::nullopt);
    EXPECT_EQ(attempt.action, FeatureAction::memoryAdd);
    // Normalizing to lower case must give back the same id. Session ids differ here: they stay in
    // upper case.
    EXPECT_EQ(text::normalizedUuid(attempt.id, text::LetterCase::lower), attempt.id) << "attempt ids are lower case";
    const auto intent = client.last(QStringLiteral("action_intent"));
    EXPECT_EQ(text(intent[QStringLiteral("feature")]), QStringLiteral("memory"));
    EXPECT_EQ(text(intent[QStringLiteral("action")]), QStringLiteral("add"));
    EXPECT_EQ(text(intent[QStringLiteral("entry_point")]), QStringLiteral("sidebar"));
    // An unset flow is sent as the text none; the key is not left out.
    EXPECT_EQ(text(intent[QStringLiteral("flow_id")]), QStringLiteral("none"));
    EXPECT_EQ(text(intent[attemptIdKey]), attempt.id);

    clock.advance(1234ms);
    // The category passed along with the success must be dropped. This call also closes the
    // attempt, so the failure reported after it finds nothing to finish and the count stays at
    // one.
    service().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success,
        AnalyticsFailureCategory::network);
    service().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure, std::nullopt);

    ASSERT_EQ(count("action_result"), 1);
    EXPECT_EQ(value(QStringLiteral("action_result"), "outcome"), QStringLiteral("success"));
    EXPECT_EQ(value(QStringLiteral("action_result"), "failure_category"), QStringLiteral("none"))
        << "a category only for failures";
    EXPECT_EQ(client.last(QStringLiteral("action_result"))[QStringLiteral("duration_ms")], AnalyticsValue(1234));
}

TEST_F(AnalyticsServiceAttempts, FailureCategoryOfAFeatureResult)
{
    struct Case
    {
        FeatureAttemptOutcome outcome;
        std::optional<AnalyticsFailureCategory> category;
        const char *expected;
    };
    // A failure without a category is sent as unknown, and one with a category keeps it. Cancelled
    // and success send none, even when the caller gives a category such as timeout.
    const Case cases[] = {
        {FeatureAttemptOutcome::failure, std::nullopt, "unknown"},
        {FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady, "not_ready"},
        {FeatureAttemptOutcome::cancelled, AnalyticsFailureCategory::timeout, "none"},
        {FeatureAttemptOutcome::success, std::nullopt, "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Finishing closes an attempt, so each case needs a new one.
        const FeatureAttempt attempt = service().startFeatureAttempt(FeatureAction::tasksCreate,
            AnalyticsEntryPoint::toolbar, QStringLiteral("flow-1"));
        service().finishFeatureAttempt(attempt.id, attempt.action, c.outcome, c.category);
        EXPECT_EQ(value(QStringLiteral("action_result"), "failure_category"), QString::fromUtf8(c.expected));
        // The expected text comes from the enum's own raw value, so this checks that the outcome
        // is passed through, not how it is spelled.
        EXPECT_EQ(value(QStringLiteral("action_result"), "outcome"), json::rawValue(c.outcome));
    }
    EXPECT_EQ(value(QStringLiteral("action_intent"), "flow_id"), QStringLiteral("flow-1"));
}

TEST_F(AnalyticsServiceAttempts, OneShotActionsOpenNothing)
{
    // Stopping a thread is a one-shot action: its intent is sent, but no attempt is kept under the
    // returned id. Finishing it therefore sends nothing.
    const FeatureAttempt stop =
        service().startFeatureAttempt(FeatureAction::threadStop, AnalyticsEntryPoint::menuCommand, std::nullopt);
    service().finishFeatureAttempt(stop.id, stop.action, FeatureAttemptOutcome::success, std::nullopt);
    EXPECT_EQ(count("action_intent"), 1);
    EXPECT_EQ(count("action_result"), 0);
    // Asks for the event directly by id. The refusal shows that the id is unknown to the service,
    // not just that finishing skipped it.
    EXPECT_FALSE(service().logAttemptEvent(QStringLiteral("action_result"), stop.id, {}));
}

TEST_F(AnalyticsServiceAttempts, CommittedAttemptIgnoresCancelUntilItsResult)
{
    const FeatureAttempt attempt =
        service().startFeatureAttempt(FeatureAction::agentsEdit, AnalyticsEntryPoint::inlineContent, std::nullopt);
    // The first commit hands back the same attempt. From here on a cancel is ignored, but the
    // attempt stays open, so the success below still sends its result.
    EXPECT_EQ(service().commitFeatureAttempt(attempt), attempt);
    service().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::cancelled, std::nullopt);
    EXPECT_EQ(count("action_result"), 0);
    service().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    EXPECT_EQ(value(QStringLiteral("action_result"), "outcome"), QStringLiteral("success"));

    const FeatureAttempt settled =
        service().startFeatureAttempt(FeatureAction::agentsEdit, AnalyticsEntryPoint::inlineContent, std::nullopt);
    service().markFeatureAttemptCommitted(settled);
    // Settling without a value means cancelled, and it closes even a committed attempt. That
    // differs from finishFeatureAttempt, which ignored the cancel above.
    service().settleFeatureAttempt(settled, std::nullopt);
    EXPECT_EQ(value(QStringLiteral("action_result"), "outcome"), QStringLiteral("cancelled"));

    const FeatureAttempt failed =
        service().startFeatureAttempt(FeatureAction::agentsDelete, AnalyticsEntryPoint::inlineContent, std::nullopt);
    // False settles as a failure. There is no way to pass a category here, so it goes out as
    // unknown.
    service().settleFeatureAttempt(failed, false);
    EXPECT_EQ(value(QStringLiteral("action_result"), "failure_category"), QStringLiteral("unknown"));
    // One result for each of the three attempts: success, cancelled and failure. The ignored
    // cancel added none.
    EXPECT_EQ(count("action_result"), 3);
}

TEST_F(AnalyticsServiceAttempts, SecondCommitStartsAFreshInlineAttempt)
{
    const FeatureAttempt attempt =
        service().startFeatureAttempt(FeatureAction::threadRename, AnalyticsEntryPoint::sidebar, QStringLiteral("f"));
    // Uses up the attempt's one commit. Its return value is the same attempt, so it is not needed.
    service().commitFeatureAttempt(attempt);
    // Committing the same attempt again, while it is still open, starts another one for the same
    // action with its own id and its own intent.
    const FeatureAttempt fresh = service().commitFeatureAttempt(attempt);

    EXPECT_NE(fresh.id, attempt.id);
    EXPECT_EQ(fresh.action, FeatureAction::threadRename);
    EXPECT_EQ(count("action_intent"), 2);
    // The fresh attempt takes over neither the sidebar entry point nor the flow f of the first
    // one.
    EXPECT_EQ(value(QStringLiteral("action_intent"), "entry_point"), QStringLiteral("inline"));
    EXPECT_EQ(value(QStringLiteral("action_intent"), "flow_id"), QStringLiteral("none"));
    // The fresh attempt is committed: a cancel does not close it.
    service().finishFeatureAttempt(fresh.id, fresh.action, FeatureAttemptOutcome::cancelled, std::nullopt);
    EXPECT_EQ(count("action_result"), 0);

    // Committing a one-shot action opens nothing either.
    const FeatureAttempt search =
        service().startFeatureAttempt(FeatureAction::threadSearch, AnalyticsEntryPoint::toolbar, std::nullopt);
    // Finishing what the commit returned, rather than search, would reveal an attempt opened by
    // the commit itself.
    const FeatureAttempt again = service().commitFeatureAttempt(search);
    service().finishFeatureAttempt(again.id, again.action, FeatureAttemptOutcome::success, std::nullopt);
    EXPECT_EQ(count("action_result"), 0);
}

TEST_F(AnalyticsServiceAttempts, FeatureAttemptBelongsToTheAccountThatStartedIt)
{
    account = QStringLiteral("user-a");
    const FeatureAttempt attempt =
        service().startFeatureAttempt(FeatureAction::wyrleCreate, AnalyticsEntryPoint::switcher, std::nullopt);
    // A lookup under another account sends nothing and also drops the attempt. Switching back to
    // user-a can't bring it back, so the second finish sends nothing either.
    account = QStringLiteral("user-b");
    service().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    account = QStringLiteral("user-a");
    service().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    EXPECT_EQ(count("action_result"), 0) << "dropped when another account looked it up";

    // Being signed out counts as an owner like any account: an attempt started and finished
    // without an account gets its result. The count was 0 before, so the 1 below belongs to this
    // attempt.
    account.reset();
    const FeatureAttempt signedOut =
        service().startFeatureAttempt(FeatureAction::wyrleCreate, AnalyticsEntryPoint::switcher, std::nullopt);
    service().finishFeatureAttempt(signedOut.id, signedOut.action, FeatureAttemptOutcome::success, std::nullopt);
    EXPECT_EQ(count("action_result"), 1);
}

TEST_F(AnalyticsServiceAttempts, AttemptEventsGoOutOncePerAttemptAndName)
{
    const QString turn = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
    // The return value tells whether the event went out. The same name is refused the second time,
    // though the attempt itself is still open.
    EXPECT_TRUE(service().logAttemptEvent(QStringLiteral("turn_terminal"), turn, {}));
    EXPECT_FALSE(service().logAttemptEvent(QStringLiteral("turn_terminal"), turn, {}));
    // The attempt is open and this name has not been used, so the refusal is due to the name. The
    // next call is the reverse: a known name with an id that no attempt has.
    EXPECT_FALSE(service().logAttemptEvent(QStringLiteral("made_up"), turn, {}));
    EXPECT_FALSE(service().logAttemptEvent(QStringLiteral("turn_rendered"), QStringLiteral("no-such-attempt"), {}));
    EXPECT_FALSE(client.names().contains(QStringLiteral("made_up")));
    EXPECT_EQ(count("turn_terminal"), 1);
}

TEST_F(AnalyticsServiceAttempts, AuthAttemptsOutliveAccountChanges)
{
    // An auth attempt, a flow, a linked turn and a feature attempt are all opened before the
    // account changes, to show which of them survive the reset.
    const AuthAttempt auth = service().startAuthAttempt(AuthAttemptMethod::github, AuthAttemptMode::signUp);
    EXPECT_EQ(value(QStringLiteral("auth_attempt"), "method"), QStringLiteral("github"));
    EXPECT_EQ(value(QStringLiteral("auth_attempt"), "mode"), QStringLiteral("sign_up"));
    const QString flow = service().startFlow();
    const QString turn = service().startTurnAttempt(TurnAttemptSurface::newThread, TurnRoute::byokCloud, {});
    service().linkTurnAttempt(turn, QStringLiteral("m1"));
    const FeatureAttempt feature =
        service().startFeatureAttempt(FeatureAction::memoryEdit, AnalyticsEntryPoint::inlineContent, std::nullopt);

    account = QStringLiteral("new-user");
    // Drops the flow, the turn with its link to m1, and the feature attempt. The auth attempt must
    // stay, because signing up changes the account before its result is known.
    service().resetAttemptsForAccountChange();

    EXPECT_EQ(service().turnAttemptId(QStringLiteral("m1")), std::nullopt);
    // Before the reset m1 led to a turn attempt, which this start would have named as the one
    // retried. With the link gone, retry_of falls back to none.
    service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::byokCloud, {QStringLiteral("m1")});
    EXPECT_EQ(value(QStringLiteral("turn_send_intent"), "retry_of"), QStringLiteral("none"));
    EXPECT_FALSE(service().logAttemptEvent(QStringLiteral("onboarding_result"), flow, {}));
    service().finishFeatureAttempt(feature.id, feature.action, FeatureAttemptOutcome::success, std::nullopt);
    EXPECT_EQ(count("action_result"), 0);

    // The clock has not moved since the auth attempt began, so its duration is exactly 2500, with
    // the reset in between making no difference.
    clock.advance(2500ms);
    service().finishAuthAttempt(auth, AuthAttemptOutcome::failure, AnalyticsFailureCategory::authRejected);
    // The failure has already closed the attempt, so this success must not add a second result.
    service().finishAuthAttempt(auth, AuthAttemptOutcome::success, std::nullopt);
    ASSERT_EQ(count("auth_result"), 1);
    const auto result = client.last(QStringLiteral("auth_result"));
    EXPECT_EQ(text(result[QStringLiteral("outcome")]), QStringLiteral("failure"));
    EXPECT_EQ(text(result[QStringLiteral("failure_category")]), QStringLiteral("auth_rejected"));
    EXPECT_EQ(result[QStringLiteral("duration_ms")], AnalyticsValue(2500));
    EXPECT_EQ(text(result[QStringLiteral("method")]), QStringLiteral("github"));

    // An auth result keeps a category it is given, whatever the outcome.
    const AuthAttempt superseded = service().startAuthAttempt(AuthAttemptMethod::email, AuthAttemptMode::signIn);
    // A feature or turn result would turn the category into none for an outcome that isn't a
    // failure.
    service().finishAuthAttempt(superseded, AuthAttemptOutcome::superseded, AnalyticsFailureCategory::network);
    EXPECT_EQ(value(QStringLiteral("auth_result"), "failure_category"), QStringLiteral("network"));
}

TEST_F(AnalyticsServiceAttempts, FlowIdSendsItsEventsOnce)
{
    const QString flow = service().startFlow();
    // Starting a flow just hands out an id. Its result goes out when a caller logs it with that
    // id.
    EXPECT_TRUE(client.named(QStringLiteral("onboarding_result")).isEmpty());
    const AnalyticsParameters result{{QStringLiteral("flow_id"), flow},
        {QStringLiteral("disposition"), QStringLiteral("done")}, {QStringLiteral("last_step"), QStringLiteral("keys")},
        {QStringLiteral("persisted"), true}};
    EXPECT_TRUE(service().logAttemptEvent(QStringLiteral("onboarding_result"), flow, result));
    EXPECT_FALSE(service().logAttemptEvent(QStringLiteral("onboarding_result"), flow, result));
    // Closes the flow without sending anything. The event tried next has not gone out for this id,
    // so the rule of one event per name would not be enough to refuse it.
    service().discardAttempt(flow);
    EXPECT_FALSE(service().logAttemptEvent(QStringLiteral("action_intent"), flow, {}));
    // The flag arrives as a boolean, not as text.
    EXPECT_EQ(client.last(QStringLiteral("onboarding_result"))[QStringLiteral("persisted")], AnalyticsValue(true));
}

TEST_F(AnalyticsServiceAttempts, TurnFromSendToTerminalToRendered)
{
    const QString turn = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::localAgent, {});
    // Linking returns the attempt that the message belongs to, and one attempt can hold several
    // messages. Without an attempt id, the call finds the one already linked to m2. An id that
    // isn't open returns nothing and leaves m3 without a link.
    EXPECT_EQ(service().linkTurnAttempt(turn, QStringLiteral("m1")), turn);
    EXPECT_EQ(service().linkTurnAttempt(turn, QStringLiteral("m2")), turn);
    EXPECT_EQ(service().linkTurnAttempt(std::nullopt, QStringLiteral("m2")), turn);
    EXPECT_EQ(service().linkTurnAttempt(QStringLiteral("closed"), QStringLiteral("m3")), std::nullopt);
    EXPECT_EQ(service().turnAttemptId(QStringLiteral("m3")), std::nullopt);

    clock.advance(800ms);
    // The first terminal wins: the category is dropped because the turn succeeded, and the failure
    // after it is ignored.
    service().finishTurnAttempt(turn, TurnAttemptOutcome::success, AnalyticsFailureCategory::timeout);
    service().finishTurnAttempt(turn, TurnAttemptOutcome::failure, std::nullopt);
    ASSERT_EQ(count("turn_terminal"), 1);
    const auto terminal = client.last(QStringLiteral("turn_terminal"));
    EXPECT_EQ(text(terminal[QStringLiteral("failure_category")]), QStringLiteral("none"));
    EXPECT_EQ(text(terminal[QStringLiteral("selected_route")]), QStringLiteral("local_agent"));
    EXPECT_EQ(terminal[QStringLiteral("duration_ms")], AnalyticsValue(800));

    clock.advance(200ms);
    // m1 and m2 lead to the same attempt, so together they send one event; a message without a
    // link is skipped. The repeated call for m1 adds nothing. The duration is 800 ms up to the
    // terminal plus 200 ms, which makes 1000.
    service().trackTurnsRendered({QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("unlinked")});
    service().trackTurnsRendered({QStringLiteral("m1")});
    ASSERT_EQ(count("turn_rendered"), 1);
    EXPECT_EQ(client.last(QStringLiteral("turn_rendered"))[QStringLiteral("duration_ms")], AnalyticsValue(1000))
        << "measured from the send";
    EXPECT_EQ(service().turnAttemptId(QStringLiteral("m1")), turn) << "the attempt stays open after its terminal";
}

TEST_F(AnalyticsServiceAttempts, FailedOrRefusedTurnIsNeverRendered)
{
    const QString failed = service().startTurnAttempt(TurnAttemptSurface::activity, TurnRoute::openclaw, {});
    service().linkTurnAttempt(failed, QStringLiteral("m1"));
    // A turn that was not accepted counts as a failure for the category, so a missing one becomes
    // unknown.
    service().finishTurnAttempt(failed, TurnAttemptOutcome::notAccepted, std::nullopt);
    EXPECT_EQ(value(QStringLiteral("turn_terminal"), "failure_category"), QStringLiteral("unknown"));
    // A late success does not undo the failure. The message is linked to an attempt, yet its
    // rendering is not reported.
    service().finishTurnAttempt(failed, TurnAttemptOutcome::success, std::nullopt);
    service().trackTurnsRendered({QStringLiteral("m1")});
    EXPECT_EQ(count("turn_rendered"), 0);

    const QString cancelled = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::unknown, {});
    // A cancelled turn loses its category, in the same way as a cancelled feature attempt.
    service().finishTurnAttempt(cancelled, TurnAttemptOutcome::cancelled, AnalyticsFailureCategory::network);
    EXPECT_EQ(value(QStringLiteral("turn_terminal"), "failure_category"), QStringLiteral("none"));
}

TEST_F(AnalyticsServiceAttempts, RetryNamesTheFirstLinkedOpenAttempt)
{
    const QString x = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes, {});
    service().linkTurnAttempt(x, QStringLiteral("m2"));
    // The messages are tried in order. m1 has no link, so the search goes on to m2 and names its
    // attempt x.
    const QString retry = service().startTurnAttempt(TurnAttemptSurface::thread, TurnRoute::hermes,
        {QStringLiteral("m1"), QStringLiteral("m2")});
    const auto intent = client.last(QStringLiteral("turn_send_intent"));
    EXPECT_EQ(text(intent[QStringLiteral("retry_of")]), x);
    EXPECT_EQ(text(intent[attemptIdKey]), retry);
    EXPECT_EQ(text(intent[QStringLiteral("surface")]), QStringLiteral("thread"));
    EXPECT_EQ(text(intent[QStringLiteral("selected_route")]), QStringLiteral("hermes"));
}

TEST_F(AnalyticsServiceAttempts, ProviderSetupAttempts)
{
    struct Case
    {
        const char *given;
        const char *sent;
    };
    // Names are matched without regard to case and sent in lower case. A name outside the known
    // set, or an empty one, becomes unknown, both in the returned attempt and in the event.
    const Case providers[] = {{"OpenAI", "openai"}, {"Claude_Agent", "claude_agent"}, {"ollama", "unknown"},
        {"", "unknown"}};
    for (const Case &c : providers) {
        SCOPED_TRACE(c.given);
        const ProviderSetupAttempt attempt =
            service().startProviderSetupAttempt(ProviderSetupAction::save, QString::fromUtf8(c.given),
                ProviderSetupOrigin::manual, std::nullopt, std::nullopt, ProviderSetupConnection::notApplicable);
        EXPECT_EQ(attempt.provider, QString::fromUtf8(c.sent));
        EXPECT_EQ(value(QStringLiteral("provider_setup_intent"), "provider"), QString::fromUtf8(c.sent));
    }

    // The detect attempt keeps the flow it was given and has nothing to retry. It must stay open
    // for now, since the next attempt names it by id.
    const ProviderSetupAttempt first = service().startProviderSetupAttempt(ProviderSetupAction::detect,
        QStringLiteral("hermes"), ProviderSetupOrigin::detectExplicit, QStringLiteral("flow-9"), std::nullopt,
        ProviderSetupConnection::localAgent);
    service().trackProviderSetupStarted(first);
    const auto intent = client.last(QStringLiteral("provider_setup_intent"));
    EXPECT_EQ(text(intent[QStringLiteral("flow_id")]), QStringLiteral("flow-9"));
    EXPECT_EQ(text(intent[QStringLiteral("retry_of")]), QStringLiteral("none"));
    EXPECT_EQ(text(intent[QStringLiteral("origin")]), QStringLiteral("detect_explicit"));
    EXPECT_EQ(text(intent[QStringLiteral("selected_connection")]), QStringLiteral("local_agent"));
    EXPECT_EQ(text(intent[QStringLiteral("action")]), QStringLiteral("detect"));
    // The detect attempt reports no here, while the test attempt below reports none.
    EXPECT_EQ(value(QStringLiteral("provider_setup_started"), "cache_hit"), QStringLiteral("no"));

    // The first attempt is still open, so its id is accepted and sent as retry_of.
    const ProviderSetupAttempt retry =
        service().startProviderSetupAttempt(ProviderSetupAction::test, QStringLiteral("hermes"),
            ProviderSetupOrigin::passiveOffer, std::nullopt, first.id, ProviderSetupConnection::direct);
    service().trackProviderSetupStarted(retry);
    EXPECT_EQ(value(QStringLiteral("provider_setup_intent"), "retry_of"), first.id);
    EXPECT_EQ(value(QStringLiteral("provider_setup_started"), "cache_hit"), QStringLiteral("none"));

    // The screens send the result themselves; the extra map wins, and keys
    // outside the schema never leave the device.
    service().logProviderSetupEvent(QStringLiteral("provider_setup_result"), retry,
        {{QStringLiteral("outcome"), QStringLiteral("failure")},
            {QStringLiteral("provider"), QStringLiteral("override")},
            {QStringLiteral("message"), QStringLiteral("Invalid key sk-abc")}});
    const auto result = client.last(QStringLiteral("provider_setup_result"));
    // The attempt was started for hermes, so this value can have come just from the extra map.
    EXPECT_EQ(text(result[QStringLiteral("provider")]), QStringLiteral("override"));
    EXPECT_FALSE(result.parameters.contains(QStringLiteral("message")));

    // After the discard the same id no longer names an open attempt. The next start passes it
    // exactly as the retry above did, but retry_of is sent as none.
    service().discardAttempt(first.id);
    service().startProviderSetupAttempt(ProviderSetupAction::test, QStringLiteral("hermes"),
        ProviderSetupOrigin::manual, std::nullopt, first.id, ProviderSetupConnection::automatic);
    EXPECT_EQ(value(QStringLiteral("provider_setup_intent"), "retry_of"), QStringLiteral("none"));
}

TEST_F(AnalyticsServiceAttempts, SurfaceViews)
{
    // The surface name is put together from the pane: about becomes settings_about. Other
    // surfaces, such as on_me below, are sent under their own name.
    service().trackSettingsPaneView(SettingsPane::about, AnalyticsEntryPoint::settingsPane);
    EXPECT_EQ(value(QStringLiteral("surface_view"), "surface"), QStringLiteral("settings_about"));
    EXPECT_EQ(value(QStringLiteral("surface_view"), "entry_point"), QStringLiteral("settings_pane"));
    service().trackSurfaceView(AnalyticsSurface::onMe, AnalyticsEntryPoint::tabBar);
    EXPECT_EQ(value(QStringLiteral("surface_view"), "surface"), QStringLiteral("on_me"));
}
