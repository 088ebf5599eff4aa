/*
 * Checks how the state of an agent's turn becomes the short activity line of a conversation. The
 * state comes from two sources, the backend's summary of the latest turn and the live streaming
 * session. The tests first read each source alone, then ask which of them decides, then let
 * forThread combine both with the unsent and unread marks. Most are tables whose cases edit a
 * running turn and compare the resulting activity. The last tests cover the line for several
 * activities, the labels, the agent names and the map of current activities.
 */
#include "viewmodels/sidebar/ConversationActivity.h"

#include "base/time/Iso8601.h"
#include "models/workspace/LatestTurn.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "tests/services/streaming/StreamingManagerFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Activity = ConversationActivity;
using OptionalActivity = std::optional<ConversationActivity>;

// Ages in these tests count back from this fixed instant, so boundaries such as 119 against 120
// seconds are exact.
const QDateTime activityNow = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
const QString thisMac = QStringLiteral("mac-here");

// The instant is UTC and whole seconds, so the ISO text loses nothing: 30 gives
// 2026-03-02T09:59:30Z.
QString secondsAgo(int seconds)
{
    return activityNow.addSecs(-seconds).toString(Qt::ISODate);
}

// The last fact is only 10 seconds old, well inside the limit for silence, so a case that edits
// just the status tests that status alone. The turn id is the one runningSession sets, which makes
// summary and session describe the same turn until a test changes one of them.
LatestTurn turnSummary(const char *status)
{
    LatestTurn summary;
    summary.turnId = test::sessionTurnA;
    summary.status = QString::fromUtf8(status);
    summary.startedAt = secondsAgo(30);
    summary.lastFactAt = secondsAgo(10);
    return summary;
}

// The agent id is compared with the local one to choose between the two texts for a Mac. The last
// sighting matters where a session's own last sign of life is weighed against it, and is left out
// elsewhere.
LocalAgentPresence asleepOn(const std::optional<QString> &agentId, std::optional<QString> lastSeenAt = std::nullopt)
{
    return LocalAgentPresence{.state = QStringLiteral("asleep"),
        .lastSeenAt = std::move(lastSeenAt),
        .agentId = agentId,
        .namesItsMac = true};
}

// Prints the kind's number beside the label, because activities of different kinds can carry the
// same text, as a quiet one and the moving one made from it do in SummaryOfSeveral.
std::string shown(const OptionalActivity &activity)
{
    if (!activity)
        return "none";
    return QStringLiteral("%1 %2").arg(int(activity->kind)).arg(activity->label()).toStdString();
}

TEST(ConversationActivity, FromTheBackendsSummaryOfTheLatestTurn)
{
    // The edit is applied to a running summary. The local agent id is set only where local agents
    // are off here, deviceAhead is the number of seconds the device clock runs ahead, and an empty
    // expected value means that no activity shows.
    struct Case
    {
        const char *name;
        std::function<void(LatestTurn &)> edit;
        std::optional<QString> localAgentId;
        double deviceAhead;
        OptionalActivity expected;
    };
    const auto status = [](const char *word) { return [word](LatestTurn &s) { s.status = QString::fromUtf8(word); }; };
    // Both arguments are ages in seconds. Without a confirmation the field is cleared, so silence
    // is judged by the last fact alone.
    const auto silent = [](int lastFact, std::optional<int> confirmed) {
        return [=](LatestTurn &s) {
            s.status = QStringLiteral("running");
            s.lastFactAt = secondsAgo(lastFact);
            s.runningConfirmedAt = confirmed ? std::optional(secondsAgo(*confirmed)) : std::nullopt;
        };
    };
    // Silence turns quiet at 120 seconds: 119 still moves. A clock 30 seconds ahead makes a
    // measured 130 seconds really 100, so that case moves too. A confirmation holds for less than
    // 180 seconds: at 179 it still counts and reads as 2 min, since minutes are rounded down, and
    // at 180 the line turns quiet. It is quoted there only if it is newer than the last fact; 400
    // against 300 falls back to the 5 minutes since that fact.
    const QList<Case> cases{
        {"completed", status("completed"), {}, 0, {}},
        {"cancelled either spelling, any case", status(" Canceled\n"), {}, 0, {}},
        {"failed without a known code", status("failed"), {}, 0,
            Activity::broken(QStringLiteral("Stopped on a problem"))},
        {"failed with a known code",
            [](LatestTurn &s) {
                s.status = QStringLiteral("failed");
                s.failureCode = QStringLiteral("claude_error");
            },
            {}, 0, Activity::broken(QStringLiteral("Claude couldn't answer this message. You can send it again."))},
        {"paused", status("paused"), {}, 0, Activity::paused()},
        {"held for this Mac with agents off here",
            [](LatestTurn &s) {
                s.status = QStringLiteral("held");
                s.localAgent = asleepOn(thisMac);
            },
            thisMac, 0, Activity::pausedForMac(true)},
        {"held for this Mac with agents on",
            [](LatestTurn &s) {
                // The summary is the same as in the case before. Only the missing local agent id
                // turns the answer from agents being off into a computer that isn't connected.
                s.status = QStringLiteral("held");
                s.localAgent = asleepOn(thisMac);
            },
            {}, 0, Activity::pausedForMac(false)},
        {"running on an asleep Mac never says agents are off", [](LatestTurn &s) { s.localAgent = asleepOn(thisMac); },
            thisMac, 0, Activity::pausedForMac(false)},
        {"waiting for an approval",
            [](LatestTurn &s) {
                // The hyphen here and the underscore in the next case must read as the same state.
                s.status = QStringLiteral("awaiting-user");
                s.pending = QStringLiteral("approval");
            },
            {}, 0, Activity::waiting(QStringLiteral("Needs your OK"))},
        {"waiting for anything else",
            [](LatestTurn &s) {
                s.status = QStringLiteral("awaiting_user");
                s.pending = QStringLiteral("question");
            },
            {}, 0, Activity::waiting(QStringLiteral("Waiting for your answer"))},
        {"awaiting the user without a pending word runs", status("awaiting_user"), {}, 0,
            Activity::moving(QStringLiteral("Sent to Ada"))},
        {"an unknown word runs", status("crunching"), {}, 0, Activity::moving(QStringLiteral("Sent to Ada"))},
        {"stopping", status("stopping"), {}, 0, Activity::moving(QStringLiteral("Stopping…"))},
        {"agent unreachable", status("agent-unreachable"), {}, 0,
            Activity::moving(QStringLiteral("Couldn't reach your agent"))},
        {"silent 119 s", silent(119, {}), {}, 0, Activity::moving(QStringLiteral("Sent to Ada"))},
        {"silent 120 s", silent(120, {}), {}, 0, Activity::quiet(QStringLiteral("No update for 2 minutes"))},
        {"silent 180 s", silent(180, {}), {}, 0, Activity::quiet(QStringLiteral("No update for 3 minutes"))},
        {"silent 130 s by a clock 30 s ahead", silent(130, {}), {}, 30,
            Activity::moving(QStringLiteral("Sent to Ada"))},
        {"no fact: the start is the reference",
            [](LatestTurn &s) {
                // Both fields change because turnSummary starts the turn only 30 seconds ago,
                // which would be too recent for the quiet text.
                s.lastFactAt.reset();
                s.startedAt = secondsAgo(600);
            },
            {}, 0, Activity::quiet(QStringLiteral("No update for 10 minutes"))},
        {"confirmed 30 s ago, last fact 10 min ago", silent(600, 30), {}, 0,
            Activity::moving(QStringLiteral("Still working · checked just now"))},
        {"confirmed 179 s ago", silent(600, 179), {}, 0,
            Activity::moving(QStringLiteral("Still working · checked 2 min ago"))},
        {"confirmation 180 s old, after the last fact", silent(600, 180), {}, 0,
            Activity::quiet(QStringLiteral("Ada confirmed it was working 3 minutes ago"))},
        {"confirmation older than the last fact", silent(300, 400), {}, 0,
            Activity::quiet(QStringLiteral("No update for 5 minutes"))},
    };
    for (const Case &c : cases) {
        // Each case edits a fresh summary, so no change leaks into the next one.
        LatestTurn summary = turnSummary("running");
        c.edit(summary);
        const OptionalActivity activity =
            Activity::fromLatestTurn(summary, QStringLiteral("Ada"), {activityNow, c.deviceAhead}, c.localAgentId);
        EXPECT_EQ(activity, c.expected) << c.name << ": " << shown(activity);
    }
}

class ConversationActivitySessions : public test::StreamingManagerFixture
{
protected:
    ConversationActivity::Now time() const { return {activityNow, deviceAhead}; }

    // The only role is role-1, named Bea, while the tests pass Ada as the caller's name, so the
    // text itself tells which source the name came from.
    std::unique_ptr<StreamingSession> runningSession()
    {
        auto session = makeSession(QStringLiteral("role-1"),
            {Role{.id = QStringLiteral("role-1"), .name = QStringLiteral("Bea")}});
        session->setTurnId(test::sessionTurnA);
        return session;
    }
};

TEST_F(ConversationActivitySessions, FromALiveSession)
{
    struct Case
    {
        const char *name;
        std::function<void(StreamingSession &)> edit;
        bool macAsleep;
        bool agentsOffHere;
        OptionalActivity expected;
    };
    // The agentsOffHere flag shows through a held turn: a held one gives pausedForMac(true) even
    // without macAsleep, while a running one with both flags set still gives pausedForMac(false).
    const QList<Case> cases{
        {"sending: the role names the agent", [](StreamingSession &) {}, false, false,
            Activity::moving(QStringLiteral("Sent to Bea"))},
        {"a role id not among the roles: the caller's name",
            [](StreamingSession &s) { s.roleId = QStringLiteral("role-9"); }, false, false,
            Activity::moving(QStringLiteral("Sent to Ada"))},
        {"no longer sending", [](StreamingSession &s) { s.isSending = false; }, false, false, {}},
        {"failed", [](StreamingSession &s) { endStore(s, test::SessionStoreEnd::failed); }, false, false,
            Activity::broken(QStringLiteral("Stopped on a problem"))},
        {"completed", [](StreamingSession &s) { endStore(s); }, false, false, {}},
        {"cancelled", [](StreamingSession &s) { endStore(s, test::SessionStoreEnd::cancelled); }, false, false, {}},
        {"stopping while sending", [](StreamingSession &s) { s.cancelRequested = true; }, false, false,
            Activity::moving(QStringLiteral("Stopping…"))},
        {"stopping after sending",
            [](StreamingSession &s) {
                // Once sending is over, the pending stop no longer shows; the same request gives
                // "Stopping…" in the case before.
                s.cancelRequested = true;
                s.isSending = false;
            },
            false, false, {}},
        {"a fresh approval",
            [](StreamingSession &s) {
                // Version 2 lies above the consumed version, which this case leaves untouched, so
                // the approval is still open.
                s.turnStatus = QStringLiteral("awaiting_user");
                s.approvalRequest = test::sessionApproval(2);
            },
            false, false, Activity::waiting(QStringLiteral("Needs your OK"))},
        {"a question", [](StreamingSession &s) { s.setClarificationQuestion(QStringLiteral("Which branch?")); }, false,
            false, Activity::waiting(QStringLiteral("Waiting for your answer"))},
        {"a consumed approval is submitted, not waited on",
            [](StreamingSession &s) {
                s.turnStatus = QStringLiteral("awaiting_user");
                s.approvalRequest = test::sessionApproval(3);
                // Version 3 against a consumed 3 closes the approval. The status word alone
                // doesn't bring the wait back once a version has been consumed, so the turn reads
                // as sent.
                s.consumedApprovalEvidenceVersion = 3;
            },
            false, false, Activity::moving(QStringLiteral("Sent to Bea"))},
        {"paused", [](StreamingSession &s) { s.turnStatus = QStringLiteral("paused"); }, false, false,
            Activity::paused()},
        {"held with agents off here", [](StreamingSession &s) { s.turnStatus = QStringLiteral("held"); }, false, true,
            Activity::pausedForMac(true)},
        {"running on an asleep Mac", [](StreamingSession &) {}, true, true, Activity::pausedForMac(false)},
        {"a wait outranks an asleep Mac",
            [](StreamingSession &s) { s.setClarificationQuestion(QStringLiteral("Which?")); }, true, false,
            Activity::waiting(QStringLiteral("Waiting for your answer"))},
        {"nothing heard for 10 minutes", [](StreamingSession &s) { s.lastHeardAt = activityNow.addSecs(-600); }, false,
            false, Activity::quiet(QStringLiteral("No update for 10 minutes"))},
        {"silent but confirmed",
            [](StreamingSession &s) {
                s.lastHeardAt = activityNow.addSecs(-600);
                // The confirmation and the running tool are read from the renderer's state, unlike
                // lastHeardAt, which sits on the session. The 70 seconds round down to 1 min, and
                // the underscore in the tool's name becomes a space.
                editRenderer(s, [](TurnRendererState &r) {
                    r.runningConfirmedAt = activityNow.addSecs(-70);
                    r.runningTool = QStringLiteral("run_tests");
                });
            },
            false, false, Activity::moving(QStringLiteral("Still working · running run tests · checked 1 min ago"))},
    };
    for (const Case &c : cases) {
        // The edits change the session in place and may end it, so each case needs its own.
        const auto session = runningSession();
        c.edit(*session);
        const OptionalActivity activity =
            Activity::fromSession(*session, QStringLiteral("Ada"), time(), c.macAsleep, c.agentsOffHere);
        EXPECT_EQ(activity, c.expected) << c.name << ": " << shown(activity);
    }

    // The session's own failure reason, on one line and cut to 160 characters.
    const auto failing = runningSession();
    endStore(*failing, test::SessionStoreEnd::failed);
    // One repeat is 12 characters, 480 in all. Folding the line break and the doubled spaces
    // leaves about 400, still far beyond the limit, so the cut does take place.
    editRenderer(*failing,
        [](TurnRendererState &r) { r.failureReason = QStringLiteral("disk\n full  ").repeated(40); });
    const OptionalActivity broken = Activity::fromSession(*failing, QStringLiteral("Ada"), time(), false, false);
    // Stops the test here when there is no activity, since the lines below dereference the
    // optional.
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->kind, Activity::Kind::broken);
    // The closing ellipsis counts towards the 160, which leaves 159 characters of the reason.
    EXPECT_EQ(broken->text.size(), 160);
    EXPECT_TRUE(broken->text.startsWith(QStringLiteral("disk full disk full"))) << broken->text.toStdString();
    EXPECT_TRUE(broken->text.endsWith(QStringLiteral("…")));
}

TEST_F(ConversationActivitySessions, WaitingForTheUser)
{
    // The session and its renderer each keep a consumed version, so the table sets them
    // separately.
    struct Case
    {
        const char *name;
        bool approval;
        std::optional<qint64> evidence;
        qint64 sessionConsumed;
        qint64 rendererConsumed;
        const char *status;
        bool question;
        bool expected;
    };
    // An approval with a version is open while that version lies above both consumed ones: 4
    // against 3 and 0 waits, 4 against 0 and 4 doesn't. A missing version waits even against 5,
    // and version 0 waits against 0. A question waits by itself, also beside a consumed approval.
    // The status word counts only while nothing has been consumed.
    const QList<Case> cases{
        {"nothing", false, {}, 0, 0, "running", false, false},
        {"an approval without a version", true, std::nullopt, 5, 5, "running", false, true},
        {"an approval of version 0", true, 0, 0, 0, "running", false, true},
        {"an approval newer than the session's consumed version", true, 4, 3, 0, "running", false, true},
        {"an approval the renderer consumed", true, 4, 0, 4, "running", false, false},
        {"a consumed approval and a question", true, 4, 4, 0, "running", true, true},
        {"a question", false, {}, 0, 0, "running", true, true},
        {"awaiting the user before any approval", false, {}, 0, 0, "awaiting_user", false, true},
        {"awaiting the user after an approval", false, {}, 1, 0, "awaiting_user", false, false},
        {"awaiting the user is matched exactly", false, {}, 0, 0, "Awaiting_User", false, false},
    };
    for (const Case &c : cases) {
        const auto session = runningSession();
        if (c.approval)
            session->approvalRequest = test::sessionApproval(c.evidence);
        session->consumedApprovalEvidenceVersion = c.sessionConsumed;
        editRenderer(*session, [&](TurnRendererState &r) { r.approvalConsumedVersion = c.rendererConsumed; });
        // The session's word must match letter for letter, whereas fromLatestTurn accepts a
        // summary's word with other capitals and surrounding space, such as " Canceled\n".
        session->turnStatus = QString::fromUtf8(c.status);
        if (c.question)
            session->setClarificationQuestion(QStringLiteral("Which?"));
        EXPECT_EQ(isWaitingForUser(*session), c.expected) << c.name;
    }
}

TEST_F(ConversationActivitySessions, WhetherTheSummaryDecides)
{
    const LatestTurn summary = turnSummary("running");
    EXPECT_TRUE(supersedes(summary, nullptr)) << "no session";

    auto session = runningSession();
    // A default handle is enough, because what counts is whether streamingTask holds a value, not
    // what the handle refers to.
    session->streamingTask = TaskHandle();
    EXPECT_FALSE(supersedes(summary, session.get())) << "its own turn still streams";
    session->streamingTask.reset();
    EXPECT_TRUE(supersedes(summary, session.get())) << "its own turn, stream over, no end known";
    // The stream was already over, so it is the recorded end that turns the answer back to false.
    endStore(*session);
    EXPECT_FALSE(supersedes(summary, session.get())) << "its own turn ended here";

    auto moved = runningSession();
    moved->setTurnId(test::sessionTurnB);
    // setTurnId moves the former id into earlierTurnIds. Without that the summary would belong to
    // a foreign turn, and the next line would test the comparison of start times instead.
    ASSERT_TRUE(moved->earlierTurnIds.contains(test::sessionTurnA));
    EXPECT_TRUE(supersedes(summary, moved.get())) << "an earlier turn of the session counts as its own";

    struct Case
    {
        const char *name;
        std::optional<QString> summaryStart;
        int sessionStartedSecondsAgo;
        bool expected;
    };
    // For a turn the session doesn't know, the later start decides, and a tie goes to the session:
    // 10 seconds ago beats 20, but 20 against 20 does not supersede. A missing or unreadable start
    // leaves nothing to compare, and the summary wins.
    const QList<Case> cases{
        {"the summary's turn started later", secondsAgo(10), 20, true},
        {"the session's turn started later", secondsAgo(20), 10, false},
        {"both at once", secondsAgo(20), 20, false},
        {"no start", std::nullopt, 10, true},
        {"a start that does not read", QStringLiteral("yesterday"), 10, true},
    };
    for (const Case &c : cases) {
        LatestTurn other = summary;
        // This id is neither the session's turn nor one of its earlier ones, which is what brings
        // the start times into play.
        other.turnId = test::sessionUuid(9);
        other.startedAt = c.summaryStart;
        auto another = runningSession();
        another->startedAt = activityNow.addSecs(-c.sessionStartedSecondsAgo);
        // The session streams in every case, so a true result means that the summary wins even
        // over a running stream.
        another->streamingTask = TaskHandle();
        EXPECT_EQ(supersedes(other, another.get()), c.expected) << c.name;
    }
}

class ConversationActivityThreads : public ConversationActivitySessions
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the manager must exist before storedSession or activity
        // use it.
        ConversationActivitySessions::SetUp();
        makeManager();
        thread.id = test::sessionThread;
        // No test expects this name. It is there to show up in a failure if the thread's own
        // agentName were used in place of the session's, the summary's, the listed or the fallback
        // name.
        thread.agentName = QStringLiteral("Cy");
    }

    // The registry and the caller share one session, so edits made after storing it are seen by
    // the next call to activity.
    std::shared_ptr<StreamingSession> storedSession()
    {
        std::shared_ptr<StreamingSession> session = runningSession();
        manager->registry().storeSession(session);
        return session;
    }

    // The local agent id is always passed, so in the tests built on this helper local agents are
    // off on this Mac. The clock offset is 0.
    OptionalActivity activity(QSet<QString> unsent = {}, QSet<QString> unread = {},
        const ThreadAgentNames *agentNames = nullptr) const
    {
        return Activity::forThread(thread, *manager,
            {.time = {activityNow, 0},
                .fallbackAgentName = QStringLiteral("Ada"),
                .agentNames = agentNames,
                .localAgentId = thisMac,
                .unsentThreadIds = std::move(unsent),
                .unreadThreadIds = std::move(unread)});
    }

    Thread thread;
};

TEST_F(ConversationActivityThreads, ACompletedSummaryGivesWayToTheSessionsNewerTurn)
{
    thread.latestTurn = turnSummary("completed");
    thread.latestTurn->startedAt = secondsAgo(300);
    const auto session = storedSession();
    session->setTurnId(test::sessionTurnB);
    // setTurnId has just kept turn A as an earlier turn, which would make the summary the
    // session's own. Clearing the list leaves it to the start times: 20 seconds ago for the
    // session beats 300 for the summary.
    session->earlierTurnIds.clear();
    session->startedAt = activityNow.addSecs(-20);
    session->streamingTask = TaskHandle();
    EXPECT_EQ(activity(), Activity::moving(QStringLiteral("Sent to Bea")));
}

TEST_F(ConversationActivityThreads, WithoutAnActivityTheUnsentThenTheUnreadMarkShows)
{
    const QSet<QString> mine{test::sessionThread};
    // The sets hold thread ids, so one that names a different thread must not mark this one.
    const QSet<QString> others{QStringLiteral("other")};
    EXPECT_EQ(activity(), std::nullopt);
    EXPECT_EQ(activity(mine, mine), Activity::unsent());
    EXPECT_EQ(activity(others, mine), Activity::unread());
    thread.latestTurn = turnSummary("completed");
    EXPECT_EQ(activity({}, mine), Activity::unread()) << "a summary without an activity falls through";
    thread.latestTurn = turnSummary("paused");
    // Both marks are set here and the paused turn still wins, so a mark shows only when neither
    // source gives an activity.
    EXPECT_EQ(activity(mine, mine), Activity::paused());
}

TEST_F(ConversationActivityThreads, ASummaryOfATurnThatEndedHereCountsAsAbsent)
{
    thread.latestTurn = turnSummary("running");
    thread.latestTurn->status = QStringLiteral("paused");
    // With turn A recorded as ended, its paused summary is passed over and the unread mark shows
    // through.
    manager->records().endedTurnIds.insert(test::sessionTurnA);
    EXPECT_EQ(activity({}, {test::sessionThread}), Activity::unread());
    // A failure is the exception: it shows although the turn is still among the ended ones.
    thread.latestTurn->status = QStringLiteral("failed");
    EXPECT_EQ(activity(), Activity::broken(QStringLiteral("Stopped on a problem")));
}

TEST_F(ConversationActivityThreads, TheSessionOfTheSummarysTurnReadsItsPresenceAndAgentName)
{
    const QString lastSeen = secondsAgo(120);
    thread.latestTurn = turnSummary("running");
    thread.latestTurn->agentName = QStringLiteral("Dee");
    thread.latestTurn->localAgent = asleepOn(thisMac, lastSeen);
    const auto session = storedSession();
    // Without a role the name can't be Bea, so it has to come from the summary or the fallback.
    // The streaming task set next keeps the session in charge of its own turn.
    session->roleId.reset();
    session->streamingTask = TaskHandle();

    // The Mac was last seen 120 seconds ago and the session last heard 90 seconds ago. That is 30
    // seconds after the sighting, too close to show that the Mac is back.
    session->lastHeardAt = activityNow.addSecs(-90);
    EXPECT_EQ(activity(), Activity::pausedForMac(false)) << "heard within a minute of the Mac's last sighting";
    session->turnStatus = QStringLiteral("held");
    EXPECT_EQ(activity(), Activity::pausedForMac(true)) << "held for this Mac, whose agents are off";

    session->turnStatus = QStringLiteral("running");
    // Now the session was heard 90 seconds after the sighting, more than the minute allowed, so
    // the asleep presence no longer applies.
    session->lastHeardAt = activityNow.addSecs(-30);
    EXPECT_EQ(activity(), Activity::moving(QStringLiteral("Sent to Dee"))) << "heard after the Mac went away";

    session->setTurnId(test::sessionTurnB);
    // Turn A must not remain as an earlier turn, or the summary would still lend its presence and
    // the name Dee. The start set below is later than the summary's, so the session decides.
    session->earlierTurnIds.clear();
    session->startedAt = activityNow;
    EXPECT_EQ(activity(), Activity::moving(QStringLiteral("Sent to Ada")))
        << "another turn: no presence, the fallback name";

    Wyrle listing;
    listing.id = QStringLiteral("w1");
    Thread listed = thread;
    // Eve appears in the listed copy only, so seeing it proves that the lookup outranks the
    // fallback Ada.
    listed.agentName = QStringLiteral("Eve");
    const QList<Wyrle> wyrles{listing};
    const QMap<QString, QList<Thread>> lists{{listing.id, {listed}}};
    const ThreadAgentNames names(wyrles, lists);
    EXPECT_EQ(activity({}, {}, &names), Activity::moving(QStringLiteral("Sent to Eve")))
        << "the listed copy's name, where the list names them";
}

TEST(ConversationActivity, SummaryOfSeveral)
{
    const Activity a = Activity::moving(QStringLiteral("Sent to Ada"));
    const Activity q = Activity::quiet(QStringLiteral("No update for 3 minutes"));
    const Activity answer = Activity::waiting(QStringLiteral("Waiting for your answer"));
    const Activity ok = Activity::waiting(QStringLiteral("Needs your OK"));
    struct Case
    {
        const char *name;
        QList<Activity> activities;
        OptionalActivity expected;
    };
    // Moving and quiet activities are counted together: one alone lends its text, always as
    // moving, and two or more give a number. Broken ones are not counted, which is why three
    // entries give "2 moving". Paused, unsent and unread ones give no line at all. A wait outranks
    // the count; among waits the OK comes first, then the earliest in the list.
    const QList<Case> cases{
        {"none", {}, {}},
        {"only unread and paused", {Activity::unread(), Activity::paused(), Activity::unsent()}, {}},
        {"one quiet", {q}, Activity::moving(q.text)},
        {"moving, quiet and broken", {a, q, Activity::broken(QStringLiteral("x"))},
            Activity::moving(QStringLiteral("2 moving"))},
        {"an OK outranks an earlier wait", {a, answer, ok}, ok},
        {"the first wait", {answer, Activity::waiting(QStringLiteral("Other")), a}, answer},
        {"twelve moving", QList<Activity>(12, a), Activity::moving(QStringLiteral("12 moving"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Activity::summary(c.activities), c.expected) << c.name;
}

TEST(ConversationActivity, LabelsAndAccessibilityValue)
{
    EXPECT_EQ(Activity::pausedForMac(true).label(), QStringLiteral("Paused · agents are off on this computer"));
    EXPECT_EQ(Activity::pausedForMac(false).label(), QStringLiteral("Paused · your computer isn't connected"));
    EXPECT_EQ(Activity::unsent().label(), QStringLiteral("Unsent message"));
    // The unread word follows the label after a comma, or stands alone when there is no activity.
    // With neither, the value is empty.
    EXPECT_EQ(Activity::accessibilityValue(std::nullopt, false), QString());
    EXPECT_EQ(Activity::accessibilityValue(std::nullopt, true), QStringLiteral("Unread"));
    EXPECT_EQ(Activity::accessibilityValue(Activity::paused(), true), QStringLiteral("Paused, Unread"));
    EXPECT_EQ(Activity::accessibilityValue(Activity::broken(QStringLiteral("Oops")), false), QStringLiteral("Oops"));
}

TEST(ConversationActivity, AgentNameOfAThreadIsTheFirstCopyInWyrleOrder)
{
    const auto wyrle = [](const char *id) {
        Wyrle w;
        w.id = QString::fromUtf8(id);
        return w;
    };
    const auto thread = [](const char *id, std::optional<QString> agent) {
        Thread t;
        t.id = QString::fromUtf8(id);
        t.agentName = std::move(agent);
        return t;
    };
    // The order w2, w1 is the reverse of the map's sorted keys, so t1 gives "First" only if the
    // list of wyrles sets the order and not the map.
    const QList<Wyrle> wyrles{wyrle("w2"), wyrle("w1")};
    const QMap<QString, QList<Thread>> threads{
        {QStringLiteral("w1"),
            {thread("t1", QStringLiteral("Later")), thread("t3", QStringLiteral("Hidden")),
                thread("t2", QStringLiteral("Named later"))}},
        {QStringLiteral("w2"), {thread("t1", QStringLiteral("First")), thread("t2", std::nullopt)}},
        {QStringLiteral("gone"), {thread("t4", QStringLiteral("Unlisted wyrle"))}},
    };
    const ThreadAgentNames names(wyrles, threads);
    // The first copy settles the matter even without a name: t2 has none in w2, and "Named later"
    // in w1 is not consulted. t4 sits under a wyrle that isn't in the list and t5 is nowhere, so
    // both get the general words.
    const struct
    {
        const char *threadId;
        const char *name;
    } cases[] = {
        {"t1", "First"},
        {"t2", "the agent"},
        {"t3", "Hidden"},
        {"t4", "the agent"},
        {"t5", "the agent"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.threadId);
        const QString threadId = QString::fromUtf8(c.threadId);
        // The single lookup and the prepared names must agree on each thread, so both are held
        // against the same table.
        EXPECT_EQ(agentNameForThread(threadId, wyrles, threads), QString::fromUtf8(c.name));
        EXPECT_EQ(names.of(threadId), QString::fromUtf8(c.name)) << "the names of many threads at once";
    }
}

TEST(ConversationActivity, TheLocalAgentIdOnlyWhileLocalAgentsAreOffHere)
{
    // Either flag alone is enough to withhold the id. With no id, a turn held for this Mac reads
    // as a computer that isn't connected.
    EXPECT_EQ(switchedOffLocalAgentId(false, false, thisMac), thisMac);
    EXPECT_EQ(switchedOffLocalAgentId(true, false, thisMac), std::nullopt);
    EXPECT_EQ(switchedOffLocalAgentId(false, true, thisMac), std::nullopt);
}

TEST_F(ConversationActivityThreads, CurrentActivitiesLeaveOutSessionsWithoutOne)
{
    const auto busy = storedSession();
    // With the role gone, the name has to come from the callback, which builds it from the thread
    // id and so shows that the right id was passed.
    busy->roleId.reset();
    // A second thread's session that no longer sends.
    auto other = std::make_shared<StreamingSession>(dependencies(), QStringLiteral("thread-2"), std::nullopt,
        QList<Role>{}, busy->pendingUserMessage, QStringLiteral("key-2"), QUuid::createUuid(), service(), std::nullopt);
    // A session that no longer sends has no activity, so it must add no entry to the map; the size
    // of 1 below checks this.
    other->isSending = false;
    manager->registry().storeSession(other);
    const QHash<QString, ConversationActivity> activities = currentConversationActivities(*manager,
        [](const QString &threadId) { return QStringLiteral("Agent of ") + threadId; }, {activityNow, 0});
    EXPECT_EQ(activities.size(), 1);
    EXPECT_EQ(activities.value(test::sessionThread),
        Activity::moving(QStringLiteral("Sent to Agent of ") + test::sessionThread));
}

} // namespace
} // namespace quorell
