// The workspace MCP keys screen: which of overlapping reads may publish,
// keys minted while a load runs, the sign-out reset, a scope switched on or
// off, revoking, and the answers to tool calls that wait, each reply
// released by the test in the order it chooses.

#include "viewmodels/mcpservers/WorkspaceMCPManagementViewModel.h"

#include "api/client/APIError.h"
#include "services/mcpservers/WorkspaceMCPManaging.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quorell;
using namespace quorell::test;

namespace {

// Every call held until the test answers it; "id scope on" and the like
// say what each carried.
class HeldWorkspaceMCP final : public WorkspaceMCPManaging
{
public:
    // Each override passes its call to a queue of deferred calls and returns that queue's task, so
    // the view model stays suspended until the test finishes or fails that entry. The string given
    // to take comes back as args, which tests compare to see what was asked for.
    QCoro::Task<MintWorkspaceMCPTokenResponse> mint(WorkspaceMCPAPI::MintRequest request,
        CancellationToken token) override
    {
        return mints.take(request.wyrleId, std::move(token));
    }
    QCoro::Task<QList<WorkspaceMCPTokenMetadata>> listTokens(CancellationToken token) override
    {
        // Written when the read begins, not when it is answered. The refresh callback in the
        // fixture writes to the same journal, so the revoke test can compare the order of the two
        // while the list reply is still held.
        journal.append(u8("tokens"));
        return tokenLists.take({}, std::move(token));
    }
    QCoro::Task<QList<Wyrle>> listWyrles(CancellationToken token) override
    {
        return wyrleLists.take({}, std::move(token));
    }
    QCoro::Task<QList<WorkspaceMCPToolCall>> listToolCalls(CancellationToken token) override
    {
        return toolCallLists.take({}, std::move(token));
    }
    QCoro::Task<void> revokeToken(QString tokenId, CancellationToken token) override
    {
        return revokes.take(tokenId, std::move(token));
    }
    QCoro::Task<void> setTokenAccess(QString tokenId, QString scope, bool enabled, CancellationToken token) override
    {
        // Key, scope and direction become one string, such as "k1 tools:github:read on", so one
        // comparison catches a mix-up in any of the three.
        return accessChanges.take(tokenId + u8(" ") + scope + (enabled ? u8(" on") : u8(" off")), std::move(token));
    }
    QCoro::Task<void> answerToolCall(QString toolCallId, bool approve, CancellationToken token) override
    {
        return answers.take(toolCallId + (approve ? u8(" approve") : u8(" reject")), std::move(token));
    }
    QCoro::Task<std::optional<QList<Role>>> agents(QString wyrleId, CancellationToken token) override
    {
        return agentLists.take(wyrleId, std::move(token));
    }

    // Calls stay in their queue after being answered, in the order they began. An index is
    // therefore fixed for the whole test: after one full load the next key-list read is index 1,
    // and calls.size() - 1 is the latest.
    DeferredCalls<MintWorkspaceMCPTokenResponse> mints;
    DeferredCalls<QList<WorkspaceMCPTokenMetadata>> tokenLists;
    DeferredCalls<QList<Wyrle>> wyrleLists;
    DeferredCalls<QList<WorkspaceMCPToolCall>> toolCallLists;
    DeferredCalls<void> revokes;
    DeferredCalls<void> accessChanges;
    DeferredCalls<void> answers;
    DeferredCalls<std::optional<QList<Role>>> agentLists;
    // Key-list reads and key-question refreshes, in the order they began.
    QStringList journal;
};

// The keys differ in id and scopes alone. Wyrle and status are fixed, so comparing two lists of
// them turns on those two fields.
WorkspaceMCPTokenMetadata mcpKey(const char *id, QStringList scopes = {})
{
    return WorkspaceMCPTokenMetadata{.id = u8(id),
        .wyrleId = u8("w1"),
        .scopes = std::move(scopes),
        .status = u8("active")};
}

// Only the id and the status vary, because the answer tests look the call up by id and then judge
// it by status.
WorkspaceMCPToolCall mcpCall(const char *id, const char *status)
{
    return WorkspaceMCPToolCall{.id = u8(id),
        .tokenId = u8("k1"),
        .wyrleId = u8("w1"),
        .tool = u8("github.create_issue"),
        .status = u8(status)};
}

Wyrle mcpWyrle(const char *id, const char *name)
{
    Wyrle wyrle;
    wyrle.id = u8(id);
    wyrle.name = u8(name);
    return wyrle;
}

// Keeps the order of the list, so a comparison checks where a key stands as well as whether it is
// there. Minted keys are expected in front, which a set would not show.
QStringList mcpKeyIds(const QList<WorkspaceMCPTokenMetadata> &tokens)
{
    QStringList ids;
    for (const WorkspaceMCPTokenMetadata &token : tokens)
        ids.append(token.id);
    return ids;
}

// The message is the same for every status. Cases that pass 404, 409, 424 or 500 differ in the
// number alone, so a different outcome must come from the status.
std::exception_ptr mcpHttpFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = u8("Conflict")}));
}

// Answers the call at this index, counted from the first call ever made on the queue, then runs
// the event loop so that work waiting on the reply gets on before the next expectation. The index
// must belong to a call that has already begun.
template <typename T>
void finishAt(DeferredCalls<T> &calls, qsizetype index, T value)
{
    calls.calls[index].reply.finish(std::move(value));
    pumpEvents();
}

// Without a third argument the failure is a SampleError, which carries no HTTP status. Tests that
// need a refusal or a missing sign-in pass their own exception.
template <typename T>
void failAt(DeferredCalls<T> &calls, qsizetype index,
    std::exception_ptr failure = std::make_exception_ptr(SampleError()))
{
    calls.calls[index].reply.fail(std::move(failure));
    pumpEvents();
}

// A void reply has no value to hand over, so it needs this separate form of finishAt.
void succeedAt(DeferredCalls<void> &calls, qsizetype index)
{
    calls.calls[index].reply.finish();
    pumpEvents();
}

class WorkspaceMCPManagementViewModelTest : public ::testing::Test
{
protected:
    // A full load that ends with these lists.
    void loaded(const QList<WorkspaceMCPTokenMetadata> &tokens, const QList<Wyrle> &wyrles = {mcpWyrle("w1", "Lab")},
        const QList<WorkspaceMCPToolCall> &calls = {})
    {
        // The answers follow the order in which load asks: keys and wyrles are requested together,
        // tool calls only after both have come in. Taking the newest index each time lets a test
        // call this again after earlier reads.
        TaskOutcome<void> outcome;
        auto running = collect(model->load(), outcome);
        finishAt(manager.tokenLists, manager.tokenLists.calls.size() - 1, tokens);
        finishAt(manager.wyrleLists, manager.wyrleLists.calls.size() - 1, wyrles);
        // This read does not exist until the two lists above are answered, so finishing it any
        // sooner would pick an older call, or none at all.
        finishAt(manager.toolCallLists, manager.toolCallLists.calls.size() - 1, calls);
        // A fatal assertion in a helper returns from the helper alone. The test that called it
        // carries on, so its own expectations may fail as well.
        ASSERT_TRUE(outcome.done);
    }

    // Members are built in this order and destroyed in reverse. The model comes last because its
    // initializer uses the manager and its callbacks read the other members through this, so all
    // of them must outlive it.
    HeldWorkspaceMCP manager;
    int keyQuestionRefreshes = 0;
    std::optional<QString> selectedWyrle;
    std::unique_ptr<WorkspaceMCPManagementViewModel> model =
        std::make_unique<WorkspaceMCPManagementViewModel>(WorkspaceMCPManagementViewModel::Dependencies{
            .manager = manager,
            .refreshKeyQuestions = [this]() -> QCoro::Task<void> {
                // Shares the manager's journal so that a refresh and a key-list read can be put in
                // order against each other.
                manager.journal.append(u8("questions"));
                ++keyQuestionRefreshes;
                co_return;
            },
            .selectedWyrleId = [this] { return selectedWyrle; },
        });
};

} // namespace

TEST_F(WorkspaceMCPManagementViewModelTest, AFullLoadShowsKeysWyrlesAndToolCallsAndNamesTheWyrles)
{
    EXPECT_TRUE(model->isLoading()) << "the spinner shows before the first load";
    EXPECT_TRUE(model->tokens().isEmpty() && model->wyrles().isEmpty() && model->toolCalls().isEmpty());
    EXPECT_FALSE(model->hasLoadedTokens());
    // With no wyrles loaded and none selected there is nothing to fall back on, and a name lookup
    // yields the general word "Workspace" instead of an empty text.
    EXPECT_EQ(model->defaultWyrleId(), std::nullopt);
    EXPECT_EQ(model->wyrleName(u8("w1")), u8("Workspace"));

    TaskOutcome<void> outcome;
    auto running = collect(model->load(), outcome);
    ASSERT_EQ(manager.wyrleLists.calls.size(), 1) << "keys and wyrles are read at the same time";
    // The wyrles are answered before the keys on purpose. The view model holds them back until the
    // key list is in, and then both lists show after a single reply.
    finishAt(manager.wyrleLists, 0, {mcpWyrle("w1", "Lab"), mcpWyrle("w2", "Home")});
    EXPECT_TRUE(model->wyrles().isEmpty()) << "the keys are awaited first";
    finishAt(manager.tokenLists, 0, {mcpKey("k1")});
    EXPECT_EQ(mcpKeyIds(model->tokens()), QStringList{u8("k1")});
    EXPECT_EQ(model->wyrles().size(), 2);
    EXPECT_TRUE(model->isLoading()) << "the tool calls are part of the load";
    finishAt(manager.toolCallLists, 0, {mcpCall("c1", "approval_pending")});
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(model->toolCalls().size(), 1);
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->hasLoadedTokens());

    EXPECT_EQ(model->wyrleName(u8("w2")), u8("Home"));
    // An id that is not in the loaded list gets the same fallback name as before the load.
    EXPECT_EQ(model->wyrleName(u8("w9")), u8("Workspace"));
    // Nothing is selected yet, so the default is the first wyrle of the list, w1.
    EXPECT_EQ(model->defaultWyrleId(), u8("w1"));
    // The callback reads this member whenever it is asked, so a selection made after the model was
    // built still counts and replaces the first-in-list default.
    selectedWyrle = u8("w2");
    EXPECT_EQ(model->defaultWyrleId(), u8("w2"));
}

TEST_F(WorkspaceMCPManagementViewModelTest, OfOverlappingLoadsTheLaterListsWinAndTheSpinnerWaitsForBoth)
{
    // Both reply orders must end in the same state. If the last reply to arrive simply won, the
    // pass that answers the newer load first would end with "old".
    for (const bool olderAnsweredFirst : {true, false}) {
        SCOPED_TRACE(olderAnsweredFirst ? "older answered first" : "newer answered first");
        // Each pass starts with a fresh model, so lists from the first pass cannot satisfy the
        // second. The manager and its answered calls are kept.
        model = std::make_unique<WorkspaceMCPManagementViewModel>(
            WorkspaceMCPManagementViewModel::Dependencies{.manager = manager,
                .refreshKeyQuestions = {},
                .selectedWyrleId = [] { return std::optional<QString>(); }});
        // Where this pass begins in the queues: 0 in the first pass, 2 in the second, since each
        // load reads the keys once. Offset 0 is then the older load and offset 1 the newer. The
        // wyrle queue grows in step, so the same base serves it.
        const qsizetype base = manager.tokenLists.calls.size();
        TaskOutcome<void> older;
        auto runningOlder = collect(model->load(), older);
        TaskOutcome<void> newer;
        auto runningNewer = collect(model->load(), newer);

        // Completes both lists of one load, which lets that load go on to its tool-call read.
        const auto answerLoad = [&](qsizetype offset, const char *key, const char *wyrle) {
            finishAt(manager.tokenLists, base + offset, {mcpKey(key)});
            finishAt(manager.wyrleLists, base + offset, {mcpWyrle(wyrle, wyrle)});
        };
        if (olderAnsweredFirst) {
            answerLoad(0, "old", "w-old");
            answerLoad(1, "new", "w-new");
        } else {
            answerLoad(1, "new", "w-new");
            answerLoad(0, "old", "w-old");
        }
        // When the newer load was answered first, the older load's lists arrive last and must be
        // dropped, both the keys and the wyrles.
        EXPECT_EQ(mcpKeyIds(model->tokens()), QStringList{u8("new")});
        EXPECT_EQ(model->wyrles().value(0).id, u8("w-new"));

        // Tool-call reads: the one started last wins, in either order.
        const qsizetype calls = manager.toolCallLists.calls.size();
        // Both loads must have reached their tool-call read, including the one whose lists were
        // dropped, before calls - 2 can be used as an index.
        ASSERT_GE(calls, 2);
        // Which load owns this read depends on the pass. A load starts it after its own lists are
        // answered, so with the newer load answered first, the last read belongs to the older
        // load. It still wins, because start order of the reads decides and not the age of the
        // load.
        finishAt(manager.toolCallLists, calls - 1, {mcpCall("later", "approval_pending")});
        EXPECT_TRUE(model->isLoading()) << "one load still runs";
        finishAt(manager.toolCallLists, calls - 2, {mcpCall("earlier", "approval_pending")});
        EXPECT_TRUE(older.done && newer.done);
        EXPECT_FALSE(model->isLoading());
        ASSERT_EQ(model->toolCalls().size(), 1);
        EXPECT_EQ(model->toolCalls().first().id, u8("later")) << "the read started last, answered first";
    }
}

TEST_F(WorkspaceMCPManagementViewModelTest, AKeyMintedDuringALoadShowsFirstAndOnceTheServerListsIt)
{
    TaskOutcome<void> outcome;
    auto running = collect(model->load(), outcome);
    // The key is recorded while the key list is still held, and shows at once without waiting for
    // that reply.
    model->recordCreatedToken(mcpKey("fresh"));
    model->recordCreatedToken(mcpKey("fresh"));
    EXPECT_EQ(mcpKeyIds(model->tokens()), QStringList{u8("fresh")}) << "recorded twice, shown once";
    // The server's list lacks the minted key, as it would if it was put together before the mint.
    // Publishing it unchanged would make the new key vanish from the screen.
    finishAt(manager.tokenLists, 0, {mcpKey("k1"), mcpKey("k2")});
    finishAt(manager.wyrleLists, 0, {});
    finishAt(manager.toolCallLists, 0, {});
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(mcpKeyIds(model->tokens()), (QStringList{u8("fresh"), u8("k1"), u8("k2")}));

    const QList<WorkspaceMCPTokenMetadata> before = model->tokens();
    // The scopes differ from those shown for k2, yet the shown entry is kept. The call is not
    // without effect, though: k2 now counts as recorded, which the reload below brings out.
    model->recordCreatedToken(mcpKey("k2", {u8("tools:mcp")}));
    EXPECT_EQ(model->tokens(), before) << "a key already shown changes nothing";

    TaskOutcome<void> reload;
    auto reloading = collect(model->reloadTokens(), reload);
    // This list leaves out k2 and includes "fresh". Being recorded, k2 is put in front, while
    // "fresh" appears once, at the server's position, so {k1, fresh} becomes {k2, k1, fresh}.
    finishAt(manager.tokenLists, 1, {mcpKey("k1"), mcpKey("fresh")});
    EXPECT_EQ(mcpKeyIds(model->tokens()), (QStringList{u8("k2"), u8("k1"), u8("fresh")}))
        << "once listed, from the server's list only; the other recorded key still leads";
}

TEST_F(WorkspaceMCPManagementViewModelTest, ALoadThatFindsNobodySignedInEmptiesEverythingAndReadsNoToolCalls)
{
    loaded({mcpKey("k1")}, {mcpWyrle("w1", "Lab")}, {mcpCall("c1", "approval_pending")});
    model->recordCreatedToken(mcpKey("fresh"));
    // A tool-call read from before the sign-out that answers after it.
    TaskOutcome<void> lateCalls;
    // This is tool-call read 1, since the full load above used read 0. It stays unanswered across
    // the sign-out.
    auto late = collect(model->loadToolCalls(), lateCalls);

    TaskOutcome<void> outcome;
    auto running = collect(model->load(), outcome);
    // A missing sign-in on the key read is what sets off the reset; other failures of a load leave
    // the lists standing.
    failAt(manager.tokenLists, 1, std::make_exception_ptr(APIError(apierror::NoAuthToken{})));
    // The wyrle read of the same load succeeds after the reset. Publishing its result would bring
    // w1 back for somebody who is signed out.
    finishAt(manager.wyrleLists, 1, {mcpWyrle("w1", "Lab")});
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(model->tokens().isEmpty());
    // Goes back to false, so an empty list after a sign-out can be told from a loaded list with no
    // keys.
    EXPECT_FALSE(model->hasLoadedTokens());
    EXPECT_TRUE(model->wyrles().isEmpty()) << "the reset's empty list stays";
    EXPECT_TRUE(model->toolCalls().isEmpty());
    EXPECT_TRUE(model->errorMessage()->startsWith(u8("Failed to load workspace MCP tokens: ")));
    // The two reads are the one from the first load and the late one. A third would mean that the
    // failed load went on after the reset.
    EXPECT_EQ(manager.toolCallLists.calls.size(), 2) << "no tool-call read after the reset";
    EXPECT_FALSE(model->isLoading());

    // Nothing newer was started after this read, so being the latest is not enough to publish; the
    // reset itself has to make it stale.
    finishAt(manager.toolCallLists, 1, {mcpCall("c1", "approval_pending")});
    EXPECT_TRUE(lateCalls.done);
    EXPECT_TRUE(model->toolCalls().isEmpty()) << "a read from before the reset is dropped";

    // The next load fills the lists again, without the key minted before.
    loaded({mcpKey("k9")});
    // "fresh" was recorded before the sign-out. Had the reset kept it, it would lead this list, as
    // a recorded key does when the server does not list it.
    EXPECT_EQ(mcpKeyIds(model->tokens()), QStringList{u8("k9")});
    // A load that succeeds also clears the message left by the failed one.
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(WorkspaceMCPManagementViewModelTest, AFailedWyrleReadKeepsTheOldWyrlesAndAFailedReloadResetsNothing)
{
    loaded({mcpKey("k1")}, {mcpWyrle("w1", "Lab")});

    TaskOutcome<void> outcome;
    auto running = collect(model->load(), outcome);
    finishAt(manager.tokenLists, 1, {mcpKey("k2")});
    // Just the wyrles fail here. The new keys are still published, the old wyrles stay, and the
    // load goes on to the tool calls.
    failAt(manager.wyrleLists, 1);
    finishAt(manager.toolCallLists, 1, {mcpCall("c1", "done")});
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(mcpKeyIds(model->tokens()), QStringList{u8("k2")});
    EXPECT_EQ(model->wyrles().value(0).name, u8("Lab"));
    // A wyrle failure is told with the same sentence as a key failure, although the keys arrived,
    // followed by the error's own text.
    EXPECT_EQ(model->errorMessage(), u8("Failed to load workspace MCP tokens: The sample failed."));
    EXPECT_EQ(model->toolCalls().size(), 1) << "tool calls are still read";

    TaskOutcome<void> reload;
    auto reloading = collect(model->reloadTokens(), reload);
    // The same error that empties everything during a load. Through reloadTokens it does no more
    // than set the message.
    failAt(manager.tokenLists, 2, std::make_exception_ptr(APIError(apierror::NoAuthToken{})));
    EXPECT_EQ(mcpKeyIds(model->tokens()), QStringList{u8("k2")}) << "a reload never resets";
    EXPECT_TRUE(model->hasLoadedTokens());
    EXPECT_TRUE(model->errorMessage()->startsWith(u8("Failed to load workspace MCP tokens: ")));

    // A failed tool-call read shows nothing.
    TaskOutcome<void> calls;
    auto readingCalls = collect(model->loadToolCalls(), calls);
    // Two full loads took reads 0 and 1, so this is read 2. Its failure keeps the list that was
    // already there.
    failAt(manager.toolCallLists, 2);
    EXPECT_EQ(model->toolCalls().size(), 1);
}

TEST_F(WorkspaceMCPManagementViewModelTest, ASwitchedScopeShowsAtOnceOnceAndTheListsAreReadAgainEitherWay)
{
    // One change of the tools:github:read scope: the scopes the key starts with, the direction,
    // whether the server accepts it, and the scopes expected before any list is read again.
    struct Case
    {
        const char *name;
        QStringList scopes;
        bool enabled;
        bool accepted;
        QStringList shown;
    };
    const QString github = u8("tools:github:read");
    const QString linear = u8("tools:linear:read");
    // Switching on drops every existing copy and appends one, so {github, linear, github} becomes
    // {linear, github}. Switching off drops every copy. A refusal leaves the scopes as they were.
    const std::vector<Case> cases{
        {"on, already there: one copy, at the end", {github, linear, github}, true, true, {linear, github}},
        {"off: every copy goes", {github, linear, github}, false, true, {linear}},
        {"on, new", {linear}, true, true, {linear, github}},
        {"refused: unchanged", {linear}, true, false, {linear}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The changed key stands second, behind another one, so the checks at position 1 also show
        // that the key is found by id and not taken from the front.
        loaded({mcpKey("other"), mcpKey("k1", c.scopes)});
        TaskOutcome<bool> outcome;
        auto running = collect(model->setAccess(mcpKey("k1", c.scopes), github, c.enabled), outcome);
        EXPECT_EQ(manager.accessChanges.calls.last().args, u8("k1 ") + github + (c.enabled ? u8(" on") : u8(" off")));
        if (c.accepted)
            succeedAt(manager.accessChanges, manager.accessChanges.calls.size() - 1);
        else
            failAt(manager.accessChanges, manager.accessChanges.calls.size() - 1, mcpHttpFailure(422));
        // The reply to the new key-list read is still held here, so these scopes can only come
        // from the view model's own change.
        EXPECT_EQ(model->tokens().value(1).scopes, c.shown) << "before the reload";
        // A refusal is reported through the false result alone; the shared error message stays
        // empty.
        EXPECT_EQ(model->errorMessage(), std::nullopt) << "no sentence of its own";
        // A scope that appears in none of the cases marks this list as the server's, so the last
        // check cannot pass on the local change. The reload happens after a refusal too.
        finishAt(manager.tokenLists, manager.tokenLists.calls.size() - 1, {mcpKey("k1", {u8("server")})});
        // The call ends only after the tool calls have been read again as well.
        finishAt(manager.toolCallLists, manager.toolCallLists.calls.size() - 1, {});
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.value, c.accepted);
        EXPECT_EQ(model->tokens().value(0).scopes, QStringList{u8("server")}) << "then the server's list";
    }
}

TEST_F(WorkspaceMCPManagementViewModelTest, RevokingAMessagingKeyRefreshesTheQuestionsBeforeTheKeysAreReadAgain)
{
    // The journal is what a revoke must leave behind: "questions" when the key had write:messages,
    // "tokens" for the key list read, and nothing when the server refused.
    struct Case
    {
        const char *name;
        QStringList scopes;
        bool revoked;
        QStringList journal;
    };
    const std::vector<Case> cases{
        {"a key that messages the user", {u8("write:tasks"), u8("write:messages")}, true,
            {u8("questions"), u8("tokens")}},
        {"another key", {u8("write:tasks")}, true, {u8("tokens")}},
        {"refused", {u8("write:messages")}, false, {}},
    };
    // Loaded once for all cases. The first success empties the key list, so the second case
    // revokes a key that is no longer shown: the request and the scope check go by the key passed
    // in, not by the list.
    loaded({mcpKey("k1")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The load above, or an earlier case, has already written "tokens", so each case starts
        // from an empty journal.
        manager.journal.clear();
        const qsizetype callReads = manager.toolCallLists.calls.size();
        TaskOutcome<bool> outcome;
        auto running = collect(model->revoke(mcpKey("k1", c.scopes)), outcome);
        EXPECT_EQ(manager.revokes.calls.last().args, u8("k1"));
        if (!c.revoked) {
            failAt(manager.revokes, manager.revokes.calls.size() - 1);
            ASSERT_TRUE(outcome.done);
            EXPECT_EQ(outcome.value, false);
            EXPECT_EQ(manager.journal, c.journal) << "nothing is read again";
            EXPECT_EQ(model->errorMessage(), std::nullopt);
            // A refused revoke starts no reads, so the steps below would have no new call to
            // answer.
            continue;
        }
        succeedAt(manager.revokes, manager.revokes.calls.size() - 1);
        // Checked before the key list is answered. The questions are refreshed ahead of the start
        // of that read, not merely ahead of its reply.
        EXPECT_EQ(manager.journal, c.journal);
        finishAt(manager.tokenLists, manager.tokenLists.calls.size() - 1, {});
        EXPECT_EQ(manager.toolCallLists.calls.size(), callReads + 1) << "then the tool calls";
        finishAt(manager.toolCallLists, manager.toolCallLists.calls.size() - 1, {});
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.value, true);
    }
    // Of the three cases one refreshes the questions: the second key lacks write:messages, and the
    // third has it but was not revoked.
    EXPECT_EQ(keyQuestionRefreshes, 1);
}

TEST_F(WorkspaceMCPManagementViewModelTest, AnAnswerThatFailedSaysWhetherItWasRefusedAndWhetherTheCallStillWaits)
{
    // A null failure means the answer was saved. A null statusAfter means the call is missing from
    // the list that is read afterwards.
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        const char *statusAfter;
        ToolCallAnswerOutcome outcome;
        std::optional<QString> message;
    };
    const QString tryAgain = u8("Your answer wasn't saved. Try again.");
    const QString notWaiting = u8("Your answer wasn't saved. The call is no longer waiting.");
    const QString unconfirmed =
        u8("Couldn't confirm your answer. Check whether the call is still waiting before answering again.");
    // Two questions decide each row. 401, 404, 409 and 424 count as refusals and give notSaved;
    // 500 and an error without a status leave it open and give unconfirmed. For a refusal the list
    // read next picks the sentence: still approval_pending means try again, while another status
    // or a missing call means it is no longer waiting.
    const std::vector<Case> cases{
        {"saved", nullptr, "approved", ToolCallAnswerOutcome::answered, std::nullopt},
        {"409, still waiting", mcpHttpFailure(409), "approval_pending", ToolCallAnswerOutcome::notSaved, tryAgain},
        {"409, decided elsewhere", mcpHttpFailure(409), "rejected", ToolCallAnswerOutcome::notSaved, notWaiting},
        {"404, gone", mcpHttpFailure(404), nullptr, ToolCallAnswerOutcome::notSaved, notWaiting},
        {"401", std::make_exception_ptr(APIError(apierror::Unauthorized{})), "approval_pending",
            ToolCallAnswerOutcome::notSaved, tryAgain},
        {"424", mcpHttpFailure(424), "approval_pending", ToolCallAnswerOutcome::notSaved, tryAgain},
        {"500", mcpHttpFailure(500), "approval_pending", ToolCallAnswerOutcome::unconfirmed, unconfirmed},
        {"network", std::make_exception_ptr(SampleError()), "approval_pending", ToolCallAnswerOutcome::unconfirmed,
            unconfirmed},
    };
    loaded({mcpKey("k1")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskOutcome<ToolCallAnswerOutcome> outcome;
        // The id contains a slash and must reach the manager exactly as it is, as the args check
        // shows.
        auto running = collect(model->answer(mcpCall("c/1", "approval_pending"), false), outcome);
        // The same model serves all cases, so a message from the case before would still be here
        // if starting an answer did not clear it. The answer itself is still held at this point.
        EXPECT_EQ(model->answerErrorMessage(), std::nullopt) << "cleared when an answer starts";
        EXPECT_EQ(manager.answers.calls.last().args, u8("c/1 reject"));
        if (c.failure)
            failAt(manager.answers, manager.answers.calls.size() - 1, c.failure);
        else
            succeedAt(manager.answers, manager.answers.calls.size() - 1);
        EXPECT_FALSE(outcome.done) << "the tool calls are read again first";
        // Another call is waiting in every list. The view model has to look for the answered id;
        // asking whether any call waits would give the wrong sentence for 409 with "rejected" and
        // for 404.
        QList<WorkspaceMCPToolCall> after{mcpCall("c2", "approval_pending")};
        if (c.statusAfter)
            after.append(mcpCall("c/1", c.statusAfter));
        finishAt(manager.toolCallLists, manager.toolCallLists.calls.size() - 1, after);
        ASSERT_TRUE(outcome.done);
        EXPECT_EQ(outcome.value, c.outcome);
        EXPECT_EQ(model->answerErrorMessage(), c.message);
    }
}

TEST_F(WorkspaceMCPManagementViewModelTest, AnAnswerJudgesTheCallByTheNewestToolCallRead)
{
    // The answer's own reload and a later read answer in either order: the
    // newest read's list stands, and a stale list never makes the call look
    // as if it still waited.
    for (const bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst ? "newest read answered first" : "answer's read answered first");
        loaded({mcpKey("k1")});
        TaskOutcome<ToolCallAnswerOutcome> outcome;
        auto running = collect(model->answer(mcpCall("c1", "approval_pending"), true), outcome);
        // The refusal makes the answer read the tool calls again, so the latest index now belongs
        // to the answer's own read.
        failAt(manager.answers, manager.answers.calls.size() - 1, mcpHttpFailure(409));
        const qsizetype answerRead = manager.toolCallLists.calls.size() - 1;
        TaskOutcome<void> refresh;
        // Begun after the answer's read, so it takes the next index, answerRead + 1, and is the
        // newest read.
        auto refreshing = collect(model->loadToolCalls(), refresh);
        const QList<WorkspaceMCPToolCall> newest{mcpCall("c1", "approved")};
        // Were this list used, the call would still look pending and the message would invite the
        // user to try again.
        const QList<WorkspaceMCPToolCall> stale{mcpCall("c1", "approval_pending")};
        if (newestFirst) {
            finishAt(manager.toolCallLists, answerRead + 1, newest);
            finishAt(manager.toolCallLists, answerRead, stale);
        } else {
            // The answer's own read ends first in this order, with the outdated list. It is
            // dropped because a newer read has begun, and the message must still follow the newest
            // list, which arrives after it.
            finishAt(manager.toolCallLists, answerRead, stale);
            finishAt(manager.toolCallLists, answerRead + 1, newest);
        }
        // Checked after both replies, because the order decides when the answer can finish.
        ASSERT_TRUE(outcome.done && refresh.done);
        EXPECT_EQ(model->toolCalls().value(0).status, u8("approved"));
        EXPECT_EQ(model->answerErrorMessage(), u8("Your answer wasn't saved. The call is no longer waiting."))
            << "the stale read, which still showed the call waiting, is never applied";
    }
}
