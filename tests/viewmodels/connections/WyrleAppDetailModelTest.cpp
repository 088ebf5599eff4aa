// The detail page's logic over the real connected-apps model and the fake
// backend: what each chooser's answer saves, which failures raise the
// page's alert, the saved documents and their generation, the Drive pick's
// fences and Stop Using with its analytics attempt.

#include "viewmodels/connections/WyrleAppDetailModel.h"

#include "api/documents/SavedDocumentsDidChange.h"
#include "tests/viewmodels/connections/WyrleAppDetailFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Holds the page model that a test opens. The fixture supplies the wyrle, the fake backend, the
// bus, the clock and the analytics that the model is built on, so the model has to go before they
// do.
class WyrleAppDetailModelTest : public WyrleAppDetailFixture
{
protected:
    // Waits for the model's own tasks before destroying it, so no reply arrives halfway through
    // the fixture's teardown. The null check serves tests that reset detail themselves. The wait
    // is an EXPECT, not an ASSERT, because an ASSERT would return early and skip the reset and the
    // base teardown.
    void TearDown() override
    {
        if (detail)
            EXPECT_TRUE(pumpUntil([this] { return detail->runningTasks() == 0; }));
        detail.reset();
        WyrleAppDetailFixture::TearDown();
    }

    // Builds a fresh model for the app and drops the one opened before, so a reference from an
    // earlier call dangles after the next open() or detail.reset().
    WyrleAppDetailModel &open(const char *appId)
    {
        detail = std::make_unique<WyrleAppDetailModel>(wyrle, appOf(appId), detailDependencies());
        return *detail;
    }

    // Runs a change started by an intent to its end.
    void settle()
    {
        // An ASSERT in a helper returns from the helper only: a timeout here marks the test as
        // failed, but the test body still carries on with its next line.
        ASSERT_TRUE(pumpUntil([this] { return detail->runningTasks() == 0; }));
    }

    std::unique_ptr<WyrleAppDetailModel> detail;
};

using Save = std::function<void(WyrleAppDetailModel &)>;

// One row of the save test: the app to open, the intent to call on its page and the JSON expected
// in the PUT. Bodies are compared as parsed objects, so key order and spacing in the literals
// don't matter.
struct WyrleAppSaveCase
{
    const char *name;
    const char *app;
    Save save;
    const char *body;
};

// Each save sends the whole resource_config, not a patch, so what the chooser did not touch has to
// be in the body again. The stored access mode and account travel along, and
// expected_connected_account_id names the account bound before the change.
TEST_F(WyrleAppDetailModelTest, EachChoosersAnswerSavesItsListAndKeepsWhatItMust)
{
    // An absent list and an empty one mean different things: std::nullopt leaves the key out
    // (every repository, every shared page), while an empty list is sent as [] and allows none.
    // The Slack rows change one key each and expect the other four unchanged.
    const QList<WyrleAppSaveCase> cases{
        {"every repository", "github", [](WyrleAppDetailModel &m) { m.saveRepositories(std::nullopt); },
            R"({"access_mode":"read_only","connected_account_id":"acct-gh-0001","expected_connected_account_id":"acct-gh-0001","resource_config":{}})"},
        {"no repository", "github", [](WyrleAppDetailModel &m) { m.saveRepositories(QStringList{}); },
            R"({"access_mode":"read_only","connected_account_id":"acct-gh-0001","expected_connected_account_id":"acct-gh-0001","resource_config":{"allowed_repos":[]}})"},
        {"two repositories", "github",
            [](WyrleAppDetailModel &m) {
                m.saveRepositories(QStringList{u8("a/one"), u8("a/two")});
            },
            R"({"access_mode":"read_only","connected_account_id":"acct-gh-0001","expected_connected_account_id":"acct-gh-0001","resource_config":{"allowed_repos":["a/one","a/two"]}})"},
        {"teams", "linear",
            [](WyrleAppDetailModel &m) {
                // The account passed in is the one the chooser was filled for. It must equal the
                // bound account, here acct-li-0001, or the save is refused as in
                // AResourceSaveForAnAccountTheBindingLeftIsRefused.
                m.saveTeams(u8("acct-li-0001"), {WyrleAppResources::LinearTeam{.id = u8("T1"), .name = u8("Core")}});
            },
            R"({"access_mode":"read_only","connected_account_id":"acct-li-0001","expected_connected_account_id":"acct-li-0001","resource_config":{"teams":[{"id":"T1","name":"Core"}]}})"},
        {"channels keep the rest of Slack", "slack",
            [](WyrleAppDetailModel &m) { m.saveChannels(WyrleAppChooser::channels, u8("acct-sl-0001"), {}); },
            R"({"access_mode":"read_write","connected_account_id":"acct-sl-0001","expected_connected_account_id":"acct-sl-0001","resource_config":{"answer_agent_id":"agent-1","channels":[],"include_dms":true,"reply_channels":[{"id":"C3","name":"help"}],"summary_channels":[{"id":"C2","name":"news"}]}})"},
        {"summary channels", "slack",
            [](WyrleAppDetailModel &m) {
                m.saveChannels(WyrleAppChooser::summaryChannels, u8("acct-sl-0001"),
                    {WyrleAppResources::SlackChannel{.id = u8("C9"), .name = u8("x")}});
            },
            R"({"access_mode":"read_write","connected_account_id":"acct-sl-0001","expected_connected_account_id":"acct-sl-0001","resource_config":{"answer_agent_id":"agent-1","channels":[{"id":"C1","name":"general"}],"include_dms":true,"reply_channels":[{"id":"C3","name":"help"}],"summary_channels":[{"id":"C9","name":"x"}]}})"},
        {"reply channels", "slack",
            [](WyrleAppDetailModel &m) { m.saveChannels(WyrleAppChooser::replyChannels, u8("acct-sl-0001"), {}); },
            R"({"access_mode":"read_write","connected_account_id":"acct-sl-0001","expected_connected_account_id":"acct-sl-0001","resource_config":{"answer_agent_id":"agent-1","channels":[{"id":"C1","name":"general"}],"include_dms":true,"reply_channels":[],"summary_channels":[{"id":"C2","name":"news"}]}})"},
        {"direct messages off", "slack", [](WyrleAppDetailModel &m) { m.setDirectMessages(false); },
            R"({"access_mode":"read_write","connected_account_id":"acct-sl-0001","expected_connected_account_id":"acct-sl-0001","resource_config":{"answer_agent_id":"agent-1","channels":[{"id":"C1","name":"general"}],"include_dms":false,"reply_channels":[{"id":"C3","name":"help"}],"summary_channels":[{"id":"C2","name":"news"}]}})"},
        {"every shared page keeps the databases", "notion",
            [](WyrleAppDetailModel &m) { m.savePages(u8("acct-no-0001"), std::nullopt); },
            R"({"access_mode":"read_only","connected_account_id":"acct-no-0001","expected_connected_account_id":"acct-no-0001","resource_config":{"task_databases":[{"assignee":"Owner","id":"D1","name":"Tasks","status":"Status"}]}})"},
        {"databases keep the pages", "notion",
            [](WyrleAppDetailModel &m) { m.saveTaskDatabases(u8("acct-no-0001"), {}); },
            R"({"access_mode":"read_only","connected_account_id":"acct-no-0001","expected_connected_account_id":"acct-no-0001","resource_config":{"pages":[{"id":"P1","title":"Plan"}],"task_databases":[]}})"},
    };
    for (const WyrleAppSaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the size check below would also count the PUT of the row before.
        savedBodies.clear();
        c.save(open(c.app));
        settle();
        // Exactly one PUT per answer. It is an ASSERT because the next check reads savedBodies[0];
        // a failure ends the whole test, so later rows don't run.
        ASSERT_EQ(savedBodies.size(), 1);
        EXPECT_EQ(QJsonDocument::fromJson(savedBodies[0].toUtf8()).object(), object(c.body))
            << savedBodies[0].toStdString();
        EXPECT_FALSE(detail->changeFailed());
        // The next case starts from the same bindings.
        detail.reset();
        resetBindings();
    }
}

// Choosing what the binding already holds is neither a request nor a failure. Only a different
// account or mode reaches the backend.
TEST_F(WyrleAppDetailModelTest, AnAccountOrModeAlreadyStoredSendsNothing)
{
    WyrleAppDetailModel &github = open("github");
    github.chooseAccessMode(WyrleAppAccessMode::readOnly);
    github.chooseAccount(u8("acct-gh-0001"));
    settle();
    EXPECT_TRUE(savedBodies.isEmpty());
    EXPECT_FALSE(github.changeFailed());

    // The body carries both accounts: connected_account_id is the new acct-gh-0002,
    // expected_connected_account_id the old acct-gh-0001 that the page believed to be bound.
    github.chooseAccount(u8("acct-gh-0002"));
    settle();
    ASSERT_EQ(savedBodies.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(savedBodies[0].toUtf8()).object(),
        object(R"({"access_mode":"read_only","connected_account_id":"acct-gh-0002",
            "expected_connected_account_id":"acct-gh-0001","resource_config":{}})"))
        << "another account starts with nothing chosen";
    EXPECT_EQ(github.binding()->connectedAccountId, u8("acct-gh-0002"));
}

// Uses one page for all refusals, so the alert of one round has to be dismissed before the next;
// otherwise changeFailed() could still be true from the round before and prove nothing.
TEST_F(WyrleAppDetailModelTest, AChangeTheBackendRefusedRaisesTheAlertAndOneThatHeldClearsIt)
{
    WyrleAppDetailModel &github = open("github");
    for (const int status : {401, 404, 409, 422}) {
        SCOPED_TRACE(status);
        github.dismissChangeAlert();
        failNextSave(status);
        github.chooseAccessMode(WyrleAppAccessMode::readWrite);
        settle();
        EXPECT_TRUE(github.changeFailed());
        // The refused mode must not stick in the binding. The next round depends on it too: if
        // readWrite were already stored, choosing it again would send nothing and the prepared
        // failure would stay unused.
        EXPECT_EQ(github.binding()->accessMode, WyrleAppAccessMode::readOnly);
    }
    github.dismissChangeAlert();
    // A reply that can't be parsed counts as a failed change, just like a refusing status.
    failNextSaveWithBadJson();
    github.chooseAccessMode(WyrleAppAccessMode::readWrite);
    settle();
    EXPECT_TRUE(github.changeFailed());

    // Without closing the alert, a change that holds clears the failure.
    github.chooseAccessMode(WyrleAppAccessMode::readWrite);
    settle();
    EXPECT_FALSE(github.changeFailed());
    EXPECT_EQ(github.binding()->accessMode, WyrleAppAccessMode::readWrite);
}

// A change is a PUT followed by a reload of the connected apps. Here the PUT holds and the reload
// gets the 500, so the failure belongs to apps->loadFailed() and not to the change alert.
TEST_F(WyrleAppDetailModelTest, ASavedChangeWhoseReloadFailsRaisesNoAlert)
{
    WyrleAppDetailModel &github = open("github");
    nextLoadStatus = 500;
    github.chooseAccessMode(WyrleAppAccessMode::readWrite);
    settle();
    EXPECT_EQ(savedBodies.size(), 1);
    EXPECT_FALSE(github.changeFailed()) << "saved; the reload failing is the page's load failure";
    EXPECT_TRUE(apps->loadFailed());
}

// One change per app at a time, even when the two touch different things, here the access mode and
// the repositories.
TEST_F(WyrleAppDetailModelTest, ASecondChangeOfTheAppWhileOneRunsIsRefusedWithTheAlert)
{
    // The gate keeps the PUT unanswered until release(), which leaves the first change in flight
    // for as long as the test needs.
    const std::shared_ptr<fake::Gate> held = backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").hold();
    WyrleAppDetailModel &github = open("github");
    github.chooseAccessMode(WyrleAppAccessMode::readWrite);
    // The second change may start only once the first PUT has reached the backend; before that
    // there might be nothing running to collide with.
    ASSERT_TRUE(pumpUntil([&held] { return held->hasArrived(); }));
    github.saveRepositories(QStringList{});
    // Checked before any pumping, so the refusal has to happen inside saveRepositories() itself
    // and not in a task that runs later.
    EXPECT_TRUE(github.changeFailed()) << "refused at once";
    held->release(fake::Reply::empty(204));
    settle();
    // The first change was never cancelled by the refusal. Its success is what clears the alert
    // that the second one raised.
    EXPECT_FALSE(github.changeFailed());
}

// Guards a chooser left open while the binding moved to another account: teams of acct-li-9999
// must not be stored under acct-li-0001. The refusal comes before any request, hence no saved
// body, yet the user still sees the alert.
TEST_F(WyrleAppDetailModelTest, AResourceSaveForAnAccountTheBindingLeftIsRefused)
{
    WyrleAppDetailModel &linear = open("linear");
    linear.saveTeams(u8("acct-li-9999"), {});
    settle();
    EXPECT_TRUE(savedBodies.isEmpty());
    EXPECT_TRUE(linear.changeFailed());
}

// The running change must not depend on the page's lifetime. The model is destroyed while the PUT
// is held, and the connected-apps model still has to finish the change and take the provider off
// changingProviders(); a provider left there would stay marked as changing.
TEST_F(WyrleAppDetailModelTest, AChangeStartedOnThePageEndsAfterItClosed)
{
    const std::shared_ptr<fake::Gate> held = backend.on("PUT", "/api/v1/wyrles/{id}/connected-apps/{provider}").hold();
    open("github").chooseAccessMode(WyrleAppAccessMode::readWrite);
    ASSERT_TRUE(pumpUntil([&held] { return held->hasArrived(); }));
    detail.reset();
    held->release(fake::Reply::empty(204));
    ASSERT_TRUE(pumpUntil([this] { return apps->changingProviders().isEmpty(); }));
}

TEST_F(WyrleAppDetailModelTest, SavedDocumentsOfTheAppLoadNewestFirstAndARemovalWins)
{
    // Three documents of two apps: doc-2 is Drive's and is filtered out, which puts doc-3 at index
    // 1 of Notion's list.
    backend.on("GET", "/api/v1/wyrles/{id}/saved-documents")
        .once(fake::Reply::json(QJsonArray{savedDocument("doc-1", "notion"), savedDocument("doc-2", "google_drive"),
            savedDocument("doc-3", "notion")}));
    WyrleAppDetailModel &notion = open("notion");
    notion.shown();
    settle();
    ASSERT_TRUE(notion.savedDocuments());
    ASSERT_EQ(notion.savedDocuments()->size(), 2) << "only Notion's";
    EXPECT_EQ((*notion.savedDocuments())[1].id, u8("doc-3"));

    // A load still running when a document is removed is dropped.
    const std::shared_ptr<fake::Gate> held = backend.on("GET", "/api/v1/wyrles/{id}/saved-documents").hold();
    // Only the third notice carries this page's wyrle id and starts a load, the one now held at
    // the gate.
    bus.post(SavedDocumentsDidChange{.wyrleId = u8("another-wyrle")});
    bus.post(SavedDocumentsDidChange{});
    bus.post(SavedDocumentsDidChange{.wyrleId = wyrle.id});
    ASSERT_TRUE(pumpUntil([&held] { return held->hasArrived(); }));
    // The removal takes effect at once, without a request to wait for, and makes the held load
    // outdated. The reply released below still lists both documents; if it were applied, the
    // removed one would reappear.
    notion.savedDocumentRemoved((*notion.savedDocuments())[0]);
    ASSERT_EQ(notion.savedDocuments()->size(), 1);
    held->release(fake::Reply::json(QJsonArray{savedDocument("doc-1", "notion"), savedDocument("doc-3", "notion")}));
    settle();
    EXPECT_EQ(notion.savedDocuments()->size(), 1) << "the removed document does not come back";
    // Two requests in all: one from shown(), one from the matching notice.
    EXPECT_EQ(backend.requests("GET", "/api/v1/wyrles/wyrle-0001/saved-documents").size(), 2)
        << "notices for another wyrle or none start no load";

    // A failed load keeps the list.
    backend.on("GET", "/api/v1/wyrles/{id}/saved-documents").once(fake::Reply::empty(500));
    notion.loadSavedDocuments();
    settle();
    EXPECT_EQ(notion.savedDocuments()->size(), 1);
}

// The list stays unset rather than empty, so the page can tell an app that has no saved documents
// section from one with nothing saved.
TEST_F(WyrleAppDetailModelTest, AnAppWithoutSavedDocumentsAsksForNone)
{
    open("github").shown();
    settle();
    EXPECT_TRUE(backend.requests("GET", "/api/v1/wyrles/wyrle-0001/saved-documents").isEmpty());
    EXPECT_FALSE(detail->savedDocuments());
}

// chooseFiles() remembers the account the picker was opened for, and filesPicked() is compared
// with it. Only a match reloads the connected apps; a mismatch leaves the pick open.
TEST_F(WyrleAppDetailModelTest, ADrivePickReloadsOnlyForItsAccount)
{
    WyrleAppDetailModel &drive = open("google_drive");
    // Counts from here, because loads made before the pick must not be mistaken for the one it
    // causes.
    const qsizetype loadsBefore = backend.requests("GET", "/api/v1/wyrles/wyrle-0001/connected-apps").size();

    drive.chooseFiles(u8("acct-gd-0001"));
    drive.filesPicked(u8("acct-gd-0002"));
    EXPECT_EQ(drive.drivePickAccount(), u8("acct-gd-0001")) << "files of another account change nothing";
    settle();
    EXPECT_EQ(backend.requests("GET", "/api/v1/wyrles/wyrle-0001/connected-apps").size(), loadsBefore);

    drive.chooseFiles(u8("acct-gd-0001"));
    drive.filesPicked(u8("acct-gd-0001"));
    settle();
    EXPECT_EQ(backend.requests("GET", "/api/v1/wyrles/wyrle-0001/connected-apps").size(), loadsBefore + 1);

    // Another account bound while the picker shows closes it.
    drive.chooseFiles(u8("acct-gd-0001"));
    // The bound account changes under the open picker. Its files would belong to the account just
    // left, so the remembered pick is dropped.
    drive.chooseAccount(u8("acct-gd-0002"));
    settle();
    EXPECT_EQ(drive.drivePickAccount(), std::nullopt);
}

// Each requestStop() begins an analytics attempt that must end with exactly one result, whichever
// way the dialog closes.
TEST_F(WyrleAppDetailModelTest, StopUsingCancelledLeavesTheAppAndConfirmedLogsNoCancel)
{
    WyrleAppDetailModel &github = open("github");
    bool dismissed = false;
    QObject::connect(&github, &WyrleAppDetailModel::dismissRequested, [&dismissed] { dismissed = true; });

    github.requestStop();
    ASSERT_TRUE(github.stopAttempt());
    // Keeps a copy, since the attempt's results are looked up after the dialog has ended it and
    // the model may have moved on.
    const FeatureAttempt cancelled = *github.stopAttempt();
    github.cancelStop();
    EXPECT_EQ(analytics.attemptResults(cancelled), QStringList{u8("cancelled")});
    EXPECT_TRUE(github.binding());

    github.requestStop();
    ASSERT_TRUE(github.stopAttempt());
    const FeatureAttempt confirmed = *github.stopAttempt();
    github.confirmStop();
    github.cancelStop(); // the dialog closes after the confirmation
    settle();
    // The list holds "success" and nothing else: the cancelStop() that follows the confirmation
    // must add no second result to the same attempt.
    EXPECT_EQ(analytics.attemptResults(confirmed), QStringList{u8("success")});
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(github.binding());
}

// A failed stop has its own display, a phase on the button that falls back to idle, so the page
// stays open and the change alert stays down.
TEST_F(WyrleAppDetailModelTest, AFailedStopFlashesOnTheButtonForTwoSeconds)
{
    WyrleAppDetailModel &github = open("github");
    bool dismissed = false;
    QObject::connect(&github, &WyrleAppDetailModel::dismissRequested, [&dismissed] { dismissed = true; });
    failNextSave(409);
    github.requestStop();
    github.confirmStop();
    ASSERT_TRUE(pumpUntil([&github] { return github.stopPhase() == ActionPhase::failed; }));
    EXPECT_FALSE(dismissed);
    EXPECT_FALSE(github.changeFailed()) << "no alert for a stop";
    // The test moves the clock by hand: at 1999 ms the failure still shows, and one more
    // millisecond reaches the 2000 ms at which it ends. The return to idle is pumped for, as it
    // may need the event loop to run.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(github.stopPhase(), ActionPhase::failed);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(pumpUntil([&github] { return github.stopPhase() == ActionPhase::idle; }));
}

// Compare ASavedChangeWhoseReloadFailsRaisesNoAlert: the removal itself held, so the failed reload
// must not keep the page open. confirmStop() is called here without a requestStop() before it.
TEST_F(WyrleAppDetailModelTest, AStopWhoseReloadFailsStillClosesThePage)
{
    WyrleAppDetailModel &github = open("github");
    bool dismissed = false;
    QObject::connect(&github, &WyrleAppDetailModel::dismissRequested, [&dismissed] { dismissed = true; });
    nextLoadStatus = 500;
    github.confirmStop();
    settle();
    EXPECT_TRUE(dismissed) << "the app is removed: the page does not stay on it";
}

TEST_F(WyrleAppDetailModelTest, StoppingSlackRefreshesItsAnswersBeforeThePageCloses)
{
    backend.on("GET", "/api/v1/wyrles/{id}/slack/answers").always(fake::Reply::json(object(R"({"on":false})")));
    WyrleAppDetailModel &slack = open("slack");
    // Set inside the signal handler, because only the moment of dismissRequested shows the order;
    // a look at the requests after settle() would pass either way. It stays false if the signal
    // never comes.
    bool answersLoadedFirst = false;
    QObject::connect(&slack, &WyrleAppDetailModel::dismissRequested,
        [&] { answersLoadedFirst = !backend.requests("GET", "/api/v1/wyrles/wyrle-0001/slack/answers").isEmpty(); });
    slack.confirmStop();
    settle();
    EXPECT_TRUE(answersLoadedFirst);
}

// signIns records an account and a token flag for each call. The two menu calls leave the account
// open and pass their flag on, while the call for the bound account names acct-fg-0001 and always
// uses a token.
TEST_F(WyrleAppDetailModelTest, SignInsFromTheMenuAskForAnyAccountAndFigmasTokenForTheBoundOne)
{
    signInProblem = ConnectedAppSignInProblem{};
    WyrleAppDetailModel &figma = open("figma");
    figma.signIn(false);
    figma.signIn(true);
    figma.signInWithTokenForBoundAccount();
    settle();
    EXPECT_EQ(signIns,
        (QList<std::pair<std::optional<QString>, bool>>{{std::nullopt, false}, {std::nullopt, true},
            {u8("acct-fg-0001"), true}}));
    EXPECT_EQ(figma.signInProblem(), signInProblem);
    // Setting the binding to nothing, as closing the alert does, has to clear the problem in the
    // model too.
    figma.signInProblemBinding().set(std::nullopt);
    EXPECT_EQ(figma.signInProblem(), std::nullopt);
}

} // namespace
