// The Claude runtime tools against a helper of our own on loopback and a
// real folder tree: the folder list, the checks every mode makes, the turn
// request the helper receives, the refusals, what changes while the helper
// starts a turn, the kept runs, and approvals.

#include "localagent/runtimes/ClaudeAgentTools.h"

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "localagent/files/FileAccessManager.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUserDefaults.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::claudeagenttoolstest {
namespace {

using fake::Reply;
using test::jsonObject;

// Written in lower case without braces, which is the form the turn check accepts; the same digits
// inside braces are refused further down.
const QString turnId = u"3f2504e0-4f89-41d3-9a0c-0305e82c3301"_s;
const QString requestId = u"req-1"_s;
// In upper case, as allowedFolderEntries names granted folders, so a folder_id sent with this text
// finds its entry.
const QString projectId = u"6B29FC40-CA47-1067-B31D-00DD010662DA"_s;

QJsonObject errorPayload(const QString &message)
{
    return {{u"status"_s, u"error"_s}, {u"error"_s, message}};
}
// Results are compared whole, so a refusal with the right message but without its error_code, or
// with one too many, fails the test.
QJsonObject errorPayload(const QString &message, const QString &code)
{
    QJsonObject payload = errorPayload(message);
    payload.insert(u"error_code"_s, code);
    return payload;
}
const QJsonObject success{{u"status"_s, u"success"_s}};
const QJsonObject invalidTurn = errorPayload(u"Invalid Claude turn arguments"_s);
const QJsonObject notSignedIn = errorPayload(u"Quorell is not signed in on this computer"_s);
const QJsonObject otherAccount = errorPayload(u"The account that asked is no longer signed in on this computer"_s);
const QJsonObject noApproval = errorPayload(u"No approval is waiting"_s);
const QJsonObject folderUnavailable =
    errorPayload(u"The folder is not available on this computer"_s, u"claude_folder_unavailable"_s);
const QJsonObject helperUnavailable = errorPayload(u"Quorell Helper did not start the turn"_s, u"claude_unavailable"_s);

// Each test changes the plain members below to set the scene, then sends an operation and reads
// what reached the recorder and the helper. The tools object comes last among the members because
// its callbacks use the ones above it: it is built after them and destroyed before them.
class ClaudeAgentToolsTest : public ::testing::Test
{
protected:
    // A started run polls for facts by itself and a stop can be sent in many of the tests, so both
    // routes get a standing answer here. The empty fact list gives a run nothing to end on, so it
    // stays kept until a test ends it.
    void SetUp() override
    {
        ASSERT_TRUE(helper.listen());
        helper.on("POST", "/v1/turns/{id}/stop").always(Reply::empty(202));
        helper.on("GET", "/v1/turns/{id}/facts").always(Reply::json(jsonObject(R"({"facts":[]})")));
    }

    // A run left over from a test is still polling. Cancelling it and then letting the event loop
    // turn gives its pending work a chance to end while the helper and the recorder still exist.
    void TearDown() override
    {
        for (const std::shared_ptr<ClaudeAgentRun> &run : tools.claudeAgentRuns())
            run->cancel();
        test::pumpEvents();
    }

    // Returned by reference so that a test can script the answers with once, always or hold, and
    // count the requests with calls.
    fake::Route &starts() { return helper.on("POST", "/v1/turns"); }
    fake::Route &approvals() { return helper.on("POST", "/v1/turns/{id}/approval"); }
    // Counts the stops of turnId alone; a stop for another turn has to be looked up by its own
    // path.
    qsizetype stopRequests() const { return helper.requests("POST", "/v1/turns/" + turnId.toUtf8() + "/stop").size(); }

    // Runs the operation to its end and returns its success flag. The payload it answered with is
    // not returned but lands in the recorder, where lastResult finds it.
    bool call(const QString &mode, const QJsonObject &arguments, CancellationToken token = {})
    {
        return test::runTask(tools.handleClaudeAgentOperation(requestId, mode, arguments, std::move(token)));
    }
    // The arguments are taken by value, so adding the turn id leaves the caller's object alone. A
    // turn_id already in them would be replaced.
    bool run(QJsonObject arguments = {})
    {
        arguments.insert(u"turn_id"_s, turnId);
        return call(u"claude_agent.run"_s, arguments);
    }
    // Empty when nothing was answered, which equals none of the expected payloads, so a missing
    // answer shows up as a failed comparison.
    QJsonObject lastResult() const
    {
        const QList<QJsonObject> results = recorder.results();
        return results.isEmpty() ? QJsonObject() : results.last();
    }
    // The turn request the helper received last.
    QJsonObject startedBody() const
    {
        const QList<fake::Request> sent = helper.requests("POST", "/v1/turns");
        return sent.isEmpty() ? QJsonObject() : sent.last().json().object();
    }

    fake::FakeBackend helper;
    test::LocalToolsFolderTree tree;
    const QString home = tree.makeFolder(u"home"_s);
    const QString project = tree.makeFolder(u"home/Projects/app"_s);
    test::FakeClock clock;
    test::ToolResultRecorder recorder;
    bool enabled = true;
    QList<ClaudeAgentRun::FolderEntry> folders{{projectId, project}};
    // While set, every push waits for it.
    std::optional<SharedCompletion<QString>> heldPush;
    // This is 2^53 + 1, the first whole number a double cannot hold: passed through one it would
    // come out as 9007199254740992. Any step that treats the stamp as a floating number therefore
    // changes it visibly.
    std::optional<quint64> stamp = 9007199254740993ULL;
    // Equal to boundAccount by default, so the account check passes unless a test changes one of
    // the two.
    std::optional<QString> sessionUser = u"uid-1"_s;
    std::optional<QString> boundAccount = u"uid-1"_s;
    QStringList watched;
    QList<QJsonArray> pushed;
    // The callbacks read the members when they are called, not when the tools are built. A test
    // can therefore sign out, revoke a folder or turn local tools off between two calls, or in the
    // middle of one.
    ClaudeAgentTools tools{{
        .isUserEnabled = [this] { return enabled; },
        .allowedFolderEntries = [this] { return folders; },
        .currentClaudeSessionStamp = [this] { return stamp; },
        .sessionUserId = [this] { return sessionUser; },
        .boundAccount = [this] { return boundAccount; },
        .homeDirectory = home,
        .makeHelper =
            [this] {
                // The port is read inside the callback because the members are built before SetUp
                // has the helper listen. The client's own callback then keeps the number by value,
                // as it can be called after this lambda has returned.
                const int port = helper.port();
                return ClaudeHelperClient(
                    [port] {
                        return ClaudeHelperClient::Endpoint{port, u"s"_s};
                    },
                    ClaudeHelperClient::ephemeralSession());
            },
        .pushFacts = [this](QString, QJsonArray events, CancellationToken token) -> QCoro::Task<QString> {
            // Recorded before the wait, so a push that is being held is already in the list.
            pushed.append(events);
            if (heldPush)
                co_return co_await heldPush->wait(token);
            co_return u"running"_s;
        },
        .clock = clock,
        .sendToolResult = recorder.resultSender(),
        .sendWatchTurn = [this](QString turn) -> QCoro::Task<bool> {
            // Recording the turn here lets a test tell that a refused or abandoned start was never
            // watched.
            watched.append(turn);
            co_return true;
        },
    }};
};

// The usable folders are the project, whose trailing slash does not empty its name, and b, which
// shows that a folder outside the home is fine. Left out are a removed folder, a plain file, a
// folder under .ssh, a link that leads to .ssh, and the home itself.
TEST_F(ClaudeAgentToolsTest, FolderListNamesOnlyUsableGrantedFoldersAndOnlyWhileLocalToolsAreOn)
{
    tree.makeFolder(u"home/.ssh/keys"_s);
    tree.makeFile(u"home/notes.txt"_s);
    tree.makeLink(u"home/Projects/keys"_s, home + u"/.ssh"_s);
    // The two usable entries stand first and last, so the expected list also shows that the order
    // of the grants is kept.
    folders = {{u"A"_s, project + u"/"_s}, {u"GONE"_s, home + u"/removed"_s}, {u"FILE"_s, home + u"/notes.txt"_s},
        {u"SSH"_s, home + u"/.ssh/keys"_s}, {u"LINK"_s, home + u"/Projects/keys"_s}, {u"HOME"_s, home},
        {u"B"_s, tree.makeFolder(u"b"_s)}};
    EXPECT_TRUE(call(u"claude_agent.folders"_s, {}));
    EXPECT_EQ(lastResult(),
        jsonObject(R"({"status":"success","folders":[{"id":"A","name":"app"},{"id":"B","name":"b"}]})"));

    // Local tools being off is not an error for this mode: the answer is still a success, with an
    // empty list.
    enabled = false;
    EXPECT_TRUE(call(u"claude_agent.folders"_s, {}));
    EXPECT_EQ(lastResult(), jsonObject(R"({"status":"success","folders":[]})"));
}

// The three values replace the fixture's before the calls; refusal is the whole payload expected
// for them.
struct AccountCase
{
    const char *name;
    std::optional<quint64> stamp;
    std::optional<QString> sessionUser;
    std::optional<QString> boundAccount;
    QJsonObject refusal;
};

// In the first case the two accounts agree, so only the missing session can cause the refusal. In
// the others a session exists, and a missing account on either side is refused just like a
// differing one.
TEST_F(ClaudeAgentToolsTest, EveryModeAnswersOnlyTheAccountThisComputerIsBoundTo)
{
    const QList<AccountCase> cases{
        {"no Claude session", std::nullopt, u"uid-1"_s, u"uid-1"_s, notSignedIn},
        {"no bound account", 7, u"uid-1"_s, std::nullopt, otherAccount},
        {"no session user", 7, std::nullopt, u"uid-1"_s, otherAccount},
        {"another account", 7, u"uid-2"_s, u"uid-1"_s, otherAccount},
    };
    // Carries what a run and an approval need, a valid turn id above all, so that the account is
    // the only ground for refusing any of the three modes.
    const QJsonObject turn{{u"turn_id"_s, turnId}, {u"approval_id"_s, u"a"_s}, {u"choice"_s, u"allow"_s}};
    for (const AccountCase &c : cases) {
        stamp = c.stamp;
        sessionUser = c.sessionUser;
        boundAccount = c.boundAccount;
        for (const QString &mode :
            {u"claude_agent.folders"_s, u"claude_agent.run"_s, u"claude_agent.resolve_approval"_s}) {
            SCOPED_TRACE(std::string(c.name) + " " + mode.toStdString());
            EXPECT_FALSE(call(mode, turn));
            EXPECT_EQ(lastResult(), c.refusal);
        }
    }
    EXPECT_EQ(starts().calls(), 0);
}

// With the session gone, an account check made first would answer notSignedIn. Getting invalidTurn
// instead pins the order: the turn id is checked before the account. The folder list is not in the
// loop because it takes no turn id.
TEST_F(ClaudeAgentToolsTest, ATurnIdThatIsNoUUIDIsRefusedFirstEvenSignedOut)
{
    stamp.reset();
    sessionUser.reset();
    // The braced text is the subtle case: QUuid itself would parse it, so the check has to be
    // stricter than a plain QUuid conversion.
    for (const QJsonValue &id : {QJsonValue(), QJsonValue(u"not-a-uuid"_s), QJsonValue(42),
             QJsonValue(u"{3f2504e0-4f89-41d3-9a0c-0305e82c3301}"_s)}) {
        QJsonObject arguments;
        if (!id.isUndefined())
            arguments.insert(u"turn_id"_s, id);
        for (const QString &mode : {u"claude_agent.run"_s, u"claude_agent.resolve_approval"_s}) {
            SCOPED_TRACE(QJsonDocument(arguments).toJson().toStdString() + mode.toStdString());
            EXPECT_FALSE(call(mode, arguments));
            EXPECT_EQ(lastResult(), invalidTurn);
        }
    }
}

// The empty folder_id means a turn without a folder. The permissions sent along with it then have
// no meaning and are dropped, which the whole-object comparison below proves, since an extra key
// would fail it.
TEST_F(ClaudeAgentToolsTest, StartsTheTurnWithItsRequestKeepsTheRunAndWatchesTheTurn)
{
    starts().always(Reply::empty(202));
    EXPECT_TRUE(run(jsonObject(R"({"thread_id":"th-1","model":"opus","effort":"high","instructions":"Be brief",
        "context":"ctx","history":[{"role":"user","content":"hi"}],"last_reply_turn_id":"prev","missed":3,
        "message":"Go","folder_id":"","permissions":"edit"})")));
    // Compares the full list rather than the last entry, so a second answer to the same request
    // would be noticed.
    EXPECT_EQ(recorder.results(), QList<QJsonObject>{success});
    EXPECT_EQ(startedBody(),
        QJsonObject({{u"turn_id"_s, turnId}, {u"thread_id"_s, u"th-1"_s},
            {u"account_session"_s, qint64(9007199254740993LL)}, {u"model"_s, u"opus"_s}, {u"effort"_s, u"high"_s},
            {u"instructions"_s, u"Be brief"_s}, {u"context"_s, u"ctx"_s},
            {u"history"_s, QJsonArray{jsonObject(R"({"role":"user","content":"hi"})")}},
            {u"last_reply_turn_id"_s, u"prev"_s}, {u"missed"_s, 3}, {u"message"_s, u"Go"_s}}));
    // Looks at the raw bytes as well, because a reader that rounds numbers could hide a stamp that
    // was not written out with all its digits.
    EXPECT_TRUE(helper.requests("POST", "/v1/turns").last().body.contains("9007199254740993"));
    EXPECT_EQ(watched, QStringList{turnId});
    const QList<std::shared_ptr<ClaudeAgentRun>> runs = tools.claudeAgentRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first()->turnId(), turnId);
    EXPECT_EQ(runs.first()->folderId(), std::nullopt);
    // Started: it polls the helper for the turn's facts.
    const QByteArray factsPath = "/v1/turns/" + turnId.toUtf8() + "/facts";
    // The polling goes on in the event loop after the operation has answered, so the first request
    // for facts has to be waited for.
    ASSERT_TRUE(test::pumpUntil([&] { return !helper.requests("GET", factsPath).isEmpty(); }));
}

// Nothing is converted: the text "4" gives a missed count of 0, not 4. Model, effort and
// last_reply_turn_id fall back to null, the other texts to an empty string, and a history that is
// no array to an empty one. A null folder_id counts as no folder.
TEST_F(ClaudeAgentToolsTest, ArgumentsOfTheWrongTypeTakeTheirDefaults)
{
    starts().always(Reply::empty(202));
    EXPECT_TRUE(run(jsonObject(R"({"thread_id":1,"model":2,"effort":false,"instructions":null,"context":[],
        "history":{"role":"user"},"last_reply_turn_id":3,"missed":"4","message":{},"folder_id":null})")));
    EXPECT_EQ(startedBody(),
        QJsonObject({{u"turn_id"_s, turnId}, {u"thread_id"_s, u""_s},
            {u"account_session"_s, qint64(9007199254740993LL)}, {u"model"_s, QJsonValue::Null},
            {u"effort"_s, QJsonValue::Null}, {u"instructions"_s, u""_s}, {u"context"_s, u""_s},
            {u"history"_s, QJsonArray()}, {u"last_reply_turn_id"_s, QJsonValue::Null}, {u"missed"_s, 0},
            {u"message"_s, u""_s}}));
    // One entry that is not an object, here the 2, empties the whole history; the valid entry
    // beside it is not kept.
    EXPECT_EQ(ClaudeAgentTools::helperTurnBody(turnId, 1, jsonObject(R"({"history":[{"a":1},2],"missed":2.5})"))
                  .value(u"history"_s),
        QJsonArray());
    // A fraction is not rounded or cut to 2 but treated as a wrong type.
    EXPECT_EQ(ClaudeAgentTools::helperTurnBody(turnId, 1, jsonObject(R"({"missed":2.5})")).value(u"missed"_s), 0);
}

// The helper is sent the folder's path, while the run keeps the id it was asked with. Here
// permissions and developer_tools do go along, because there is a folder for them to apply to.
TEST_F(ClaudeAgentToolsTest, AGrantedFolderGoesWithTheTurnAndNamesTheRunsFolder)
{
    starts().always(Reply::empty(202));
    EXPECT_TRUE(
        run(QJsonObject{{u"folder_id"_s, projectId}, {u"permissions"_s, u"edit"_s}, {u"developer_tools"_s, true}}));
    const QJsonObject body = startedBody();
    EXPECT_EQ(body.value(u"folder"_s), project);
    EXPECT_EQ(body.value(u"permissions"_s), u"edit"_s);
    EXPECT_EQ(body.value(u"developer_tools"_s), true);
    ASSERT_EQ(tools.claudeAgentRuns().size(), 1);
    EXPECT_EQ(tools.claudeAgentRuns().first()->folderId(), projectId);
}

// The helper would accept any start here, so a request that slipped through would leave a run
// behind and raise the call count; both are checked at the end.
TEST_F(ClaudeAgentToolsTest, AFolderThatIsNotAvailableIsRefusedWithoutAskingTheHelper)
{
    starts().always(Reply::empty(202));
    // A number is refused, unlike null or an empty string, which mean no folder: a folder that was
    // asked for in a broken way must not turn into a turn without one.
    const QList<std::pair<const char *, QJsonObject>> cases{
        {"a number", {{u"folder_id"_s, 5}}},
        {"an unknown id", {{u"folder_id"_s, u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s}}},
    };
    for (const auto &[name, arguments] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(run(arguments));
        EXPECT_EQ(lastResult(), folderUnavailable);
    }
    // The folder is still granted at this point, so the refusal comes from the switch alone.
    enabled = false;
    EXPECT_FALSE(run({{u"folder_id"_s, projectId}}));
    EXPECT_EQ(lastResult(), folderUnavailable);
    EXPECT_EQ(starts().calls(), 0);
    EXPECT_TRUE(tools.claudeAgentRuns().isEmpty());
}

TEST_F(ClaudeAgentToolsTest, OnlyAnAcceptedStartStartsARun)
{
    // The 200 matters most: it is a success in HTTP, yet only 202 counts as an accepted start.
    starts().once(Reply::empty(200)).once(Reply::empty(500));
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(run());
        EXPECT_EQ(lastResult(), helperUnavailable);
    }
    // No helper at all.
    ClaudeAgentTools withoutHelper{{
        .isUserEnabled = [] { return true; },
        .allowedFolderEntries = [] { return QList<ClaudeAgentRun::FolderEntry>(); },
        .currentClaudeSessionStamp = [] { return std::optional<quint64>(1); },
        .sessionUserId = [] { return std::optional<QString>(u"u"_s); },
        .boundAccount = [] { return std::optional<QString>(u"u"_s); },
        .homeDirectory = home,
        .makeHelper =
            [] { return ClaudeHelperClient([] { return std::nullopt; }, ClaudeHelperClient::ephemeralSession()); },
        .pushFacts = {},
        .clock = clock,
        .sendToolResult = recorder.resultSender(),
        .sendWatchTurn = {},
    }};
    // The helper client here finds no endpoint, and the answer is the same as for a helper that
    // refuses. The push and watch callbacks are left empty because a start that fails does not get
    // as far as using them.
    EXPECT_FALSE(test::runTask(withoutHelper.handleClaudeAgentOperation(requestId, u"claude_agent.run"_s,
        QJsonObject{{u"turn_id"_s, turnId}}, {})));
    EXPECT_EQ(lastResult(), helperUnavailable);
    EXPECT_TRUE(tools.claudeAgentRuns().isEmpty());
    EXPECT_TRUE(watched.isEmpty());
}

// One change made while the helper holds its answer to the start, and what the caller is told
// afterwards.
struct DuringStartCase
{
    const char *name;
    std::function<void(CancellationSource &)> change;
    // Answered with (else nothing at all).
    std::optional<QJsonObject> result;
};

// When the session has gone or changed, or the caller has cancelled, the operation ends without a
// result. When only the folder was lost, the caller is still there and gets the folder refusal. In
// all five cases the turn is stopped and no run is kept.
TEST_F(ClaudeAgentToolsTest, WhatChangesWhileTheHelperStartsTheTurnIsCheckedAgain)
{
    const QList<DuringStartCase> cases{
        {"signed out", [this](CancellationSource &) { stamp.reset(); }, std::nullopt},
        {"another session", [this](CancellationSource &) { stamp = 8; }, std::nullopt},
        {"cancelled", [](CancellationSource &source) { source.cancel(); }, std::nullopt},
        {"folder removed", [this](CancellationSource &) { folders.clear(); }, folderUnavailable},
        {"local tools off", [this](CancellationSource &) { enabled = false; }, folderUnavailable},
    };
    for (const DuringStartCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded requests are cleared for each case, so that the wait for exactly one stop
        // below is not met by the stop of the case before.
        helper.clearRequests();
        // The recorder is not cleared between cases; only what comes after this mark belongs to
        // the current one.
        const qsizetype resultsBefore = recorder.results().size();
        // Undoes what the previous case changed, since the cases share the fixture.
        stamp = 7;
        enabled = true;
        folders = {{projectId, project}};
        CancellationSource source;
        const std::shared_ptr<fake::Gate> gate = starts().hold();
        // Starts as true, so the false expected at the end can only come from the operation.
        bool succeeded = true;
        bool done = false;
        const QString mode = u"claude_agent.run"_s;
        const QJsonObject arguments{{u"turn_id"_s, turnId}, {u"folder_id"_s, projectId}};
        // The coroutine reaches its captures through this lambda object, so the lambda needs a
        // name and has to outlive the task.
        const auto start = [&]() -> QCoro::Task<void> {
            succeeded = co_await tools.handleClaudeAgentOperation(requestId, mode, arguments, source.token());
            done = true;
        };
        QCoro::Task<void> starting = start();
        // The change must wait until the request has arrived. Made earlier, it would be caught by
        // the checks before the start, and the checks after it would go untested.
        ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
        c.change(source);
        gate->release(Reply::empty(202));
        // Cancelled, the start ends before the helper's answer, which may
        // still have started the turn: it is stopped all the same.
        ASSERT_TRUE(test::pumpUntil([&] { return done && stopRequests() == 1; }));
        EXPECT_FALSE(succeeded);
        const QList<QJsonObject> expected = c.result ? QList<QJsonObject>{*c.result} : QList<QJsonObject>{};
        EXPECT_EQ(recorder.results().mid(resultsBefore), expected);
        EXPECT_TRUE(tools.claudeAgentRuns().isEmpty());
        EXPECT_TRUE(watched.isEmpty());
    }
}

// Both runs have the same turn id, and the second takes the first one's place. A finished run may
// therefore remove only itself: removing by turn id alone would drop the successor when the first
// one ends.
TEST_F(ClaudeAgentToolsTest, AReplacedRunThatFinishesLeavesItsSuccessorKept)
{
    starts().always(Reply::empty(202));
    ASSERT_TRUE(run());
    // Holding the pointer keeps the first run reachable after it has been replaced, when the tools
    // no longer list it.
    const std::shared_ptr<ClaudeAgentRun> first = tools.claudeAgentRun(turnId);
    ASSERT_TRUE(run());
    const std::shared_ptr<ClaudeAgentRun> second = tools.claudeAgentRun(turnId);
    ASSERT_NE(first, second);
    EXPECT_EQ(tools.claudeAgentRuns(), QList<std::shared_ptr<ClaudeAgentRun>>{second});

    // The replaced run goes on by itself until it ends.
    test::runTask(first->failFolderUnavailable());
    ASSERT_TRUE(test::pumpUntil([&] { return first->didFinish(); }));
    EXPECT_EQ(tools.claudeAgentRuns(), QList<std::shared_ptr<ClaudeAgentRun>>{second});

    // This run is the kept one, so its end does empty the list.
    test::runTask(second->failFolderUnavailable());
    ASSERT_TRUE(test::pumpUntil([&] { return second->didFinish(); }));
    EXPECT_TRUE(tools.claudeAgentRuns().isEmpty());
}

TEST_F(ClaudeAgentToolsTest, AnApprovalIsPassedOnOnlyToAKeptRunThatWaitsForIt)
{
    // The choice has a leading space and capitals on purpose: it has to reach the helper exactly
    // as it came.
    const QJsonObject answer{{u"turn_id"_s, turnId}, {u"approval_id"_s, u"ap-1"_s}, {u"choice"_s, u" Allow Once"_s}};
    // No run is kept for the turn yet, so the refusal is given here and the helper is not asked.
    EXPECT_FALSE(call(u"claude_agent.resolve_approval"_s, answer));
    EXPECT_EQ(lastResult(), noApproval);
    EXPECT_EQ(approvals().calls(), 0);

    starts().always(Reply::empty(202));
    ASSERT_TRUE(run());
    // The first answer passes the approval on. The 409 and the 500 both come back as noApproval,
    // so the caller cannot tell them apart.
    approvals().once(Reply::empty(200)).once(Reply::empty(409)).once(Reply::empty(500));
    EXPECT_TRUE(call(u"claude_agent.resolve_approval"_s, answer));
    EXPECT_EQ(lastResult(), success);
    const fake::Request sent = helper.requests("POST", "/v1/turns/" + turnId.toUtf8() + "/approval").last();
    EXPECT_EQ(sent.json().object(), jsonObject(R"({"approval_id":"ap-1","choice":" Allow Once"})"));
    for (int refused = 0; refused < 2; ++refused) {
        EXPECT_FALSE(call(u"claude_agent.resolve_approval"_s, answer));
        EXPECT_EQ(lastResult(), noApproval);
    }
    // Without an approval_id the helper is not asked either, which is why the count below stays at
    // 3.
    EXPECT_FALSE(call(u"claude_agent.resolve_approval"_s, QJsonObject{{u"turn_id"_s, turnId}, {u"choice"_s, u"a"_s}}));
    EXPECT_EQ(lastResult(), noApproval);
    EXPECT_EQ(approvals().calls(), 3);
    // A refused approval does not end the run it was meant for.
    EXPECT_EQ(tools.claudeAgentRuns().size(), 1);
}

TEST_F(ClaudeAgentToolsTest, StoppingTheRunsAsksTheHelperAndSparesFailingOnesWhenTold)
{
    starts().always(Reply::empty(202));
    ASSERT_TRUE(run({{u"folder_id"_s, projectId}}));
    const std::shared_ptr<ClaudeAgentRun> failing = tools.claudeAgentRun(turnId);

    // This only asks the helper to stop; the run itself goes on.
    test::runTask(tools.stopClaudeTurn(turnId));
    EXPECT_EQ(stopRequests(), 1);
    EXPECT_FALSE(failing->didFinish());

    // Its terminal fact held at the backend, so that the failing run stays.
    heldPush.emplace();
    // Forgets the stop just counted, so that the counts from here on start at zero.
    helper.clearRequests();
    test::runTask(tools.stopClaudeAgentRun(turnId));
    EXPECT_TRUE(failing->isFailingFolderUnavailable());
    EXPECT_EQ(stopRequests(), 1);
    // With true, a run that is already failing is left to deliver its end: it stays kept,
    // unfinished, and no second stop is sent for it.
    test::runTask(tools.stopClaudeAgentRuns(true));
    EXPECT_EQ(tools.claudeAgentRuns(), QList<std::shared_ptr<ClaudeAgentRun>>{failing});
    EXPECT_FALSE(failing->didFinish());
    EXPECT_EQ(stopRequests(), 1);
    heldPush.reset();

    // A turn without a folder, so that the last call meets one failing run and one ordinary run.
    const QString otherTurn = u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_s;
    ASSERT_TRUE(call(u"claude_agent.run"_s, {{u"turn_id"_s, otherTurn}}));
    const std::shared_ptr<ClaudeAgentRun> other = tools.claudeAgentRun(otherTurn);
    ASSERT_TRUE(other);
    // With false nothing is spared, and both runs are finished by the time the call returns.
    test::runTask(tools.stopClaudeAgentRuns(false));
    EXPECT_TRUE(tools.claudeAgentRuns().isEmpty());
    EXPECT_TRUE(other->didFinish());
    EXPECT_TRUE(failing->didFinish());
    // The helper is done with the failing run's turn already.
    EXPECT_EQ(stopRequests(), 1);
    EXPECT_EQ(helper.requests("POST", "/v1/turns/" + otherTurn.toUtf8() + "/stop").size(), 1);
}

// Needs no helper, so it stands outside the fixture and uses a real FileAccessManager over fake
// defaults.
TEST(ClaudeAgentToolsFolders, GrantedFoldersAreNamedByTheUpperCaseTextOfTheirIds)
{
    const test::LocalToolsFolderTree tree;
    test::FakeUserDefaults defaults;
    FileAccessManager files(defaults, {.realHome = tree.makeFolder(u"home"_s), .printWarning = {}});
    const QString first = tree.makeFolder(u"one"_s);
    const QString second = tree.makeFolder(u"two"_s);
    ASSERT_TRUE(files.addFolder(first));
    ASSERT_TRUE(files.addFolder(second));
    const QList<FileAccessManager::AllowedFolder> &granted = files.allowedFolders();
    ASSERT_EQ(granted.size(), 2);
    // QUuid writes its text in lower case, hence toUpper. The comparison also fixes the order,
    // which is that of the grants.
    EXPECT_EQ(ClaudeAgentTools::allowedFolderEntries(files),
        (QList<ClaudeAgentRun::FolderEntry>{{granted[0].id.toString(QUuid::WithoutBraces).toUpper(), first},
            {granted[1].id.toString(QUuid::WithoutBraces).toUpper(), second}}));
}

} // namespace
} // namespace quorell::claudeagenttoolstest
