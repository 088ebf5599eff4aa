/*
 * Runs the agents page's model through showing, loading, deleting, editing and closing, with the
 * test deciding when each request is answered. make() builds the model over role, member and
 * delete calls that wait in DeferredCalls, and showWith() shows the page and answers its role
 * load. A test then acts on the model and checks its state, the recorded analytics and the calls
 * made. Work moves on through the event loop, so a test pumps until a call has appeared before
 * answering it, and pumps again before checking the result.
 */
#include "viewmodels/agents/WyrleAgentsPageModel.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/roles/RoleNotifications.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// The wyrle id matches the one make() uses, and the name is built from the id, so role "a" reads
// "Agent a" in the delete question. The provider stays unset; a test that needs one sets it
// afterwards.
Role pageRole(const char *id, std::optional<QString> accountId = {}, std::optional<QString> model = {})
{
    Role role;
    role.id = u8(id);
    role.wyrleId = u8("w-1");
    role.name = u8("Agent ") + u8(id);
    role.providerAccountId = std::move(accountId);
    role.model = std::move(model);
    return role;
}

QStringList pageRoleIds(const QList<Role> &roles)
{
    QStringList ids;
    for (const Role &role : roles)
        ids.append(role.id);
    return ids;
}

// Wrapped as an exception_ptr because that is what a reply's fail() takes. The "Refused" text
// should not reach the page: the messages checked below are the page's own wording.
std::exception_ptr pageFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = u8("Refused")}));
}

// The agents page's model over calls the test answers in any order. The
// page's own model choices read their connections and catalogues through
// calls answered at once.
class WyrleAgentsPageModelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The page goes first, while the fixture that its injected lambdas capture is still whole.
        // Deletes still waiting are failed after that, and the pumping lets them settle before the
        // fixture's members are destroyed.
        model.reset();
        // Deletes outlive the page: each ends before the test does.
        deletes.failWaiting(std::make_exception_ptr(Cancelled()));
        test::pumpEvents();
    }

    // Only creates the page; nothing loads until shown(). The opening role id and entry point
    // stand for a link to one agent and are left out by tests that do not open one.
    void make(WyrleType type, std::optional<QString> openingRoleId = {},
        std::optional<AnalyticsEntryPoint> openingEntryPoint = {})
    {
        Wyrle wyrle;
        wyrle.id = u8("w-1");
        wyrle.name = u8("Studio");
        wyrle.wyrleType = type;
        model = std::make_unique<WyrleAgentsPageModel>(
            WyrleAgentsPageModel::Dependencies{
                .loadRoles = [this](QString wyrleId,
                                 CancellationToken token) { return roleLoads.take(wyrleId, std::move(token)); },
                .deleteRole = [this](QString roleId,
                                  CancellationToken token) { return deletes.take(roleId, std::move(token)); },
                .members =
                    [this](QString wyrleId, bool force, CancellationToken token) {
                        // The force flag is folded into the recorded argument, so argsSent() tells
                        // a cached load ("w-1") from a forced one ("w-1 force").
                        return memberLoads.take(wyrleId + (force ? u8(" force") : u8("")), std::move(token));
                    },
                .backendUser = backendUser,
                .analytics = analytics.service(),
                .notifications = bus,
                .choices = std::make_shared<AgentModelChoices>(choicesDependencies()),
            },
            WyrleAgentsPageModel::Inputs{
                .wyrle = wyrle,
                .path = {.get = [this] { return path; }, .set = [this](const QList<PathRoute> &p) { path = p; }},
                .openLink = [this](const PathRoute &route) { links.append(route); },
                .openingRoleId = std::move(openingRoleId),
                .openingEntryPoint = openingEntryPoint,
                .onOpenedFormClosed = [this](bool withoutFinishing) { openedFormClosings.append(withoutFinishing); },
            });
    }

    // None of these coroutines awaits anything, so the choices add no pending calls for a test to
    // answer. Every account gets the same catalogue, holding just m-1 named "Model One"; any other
    // model id therefore has no name to show.
    AgentModelChoices::Dependencies choicesDependencies()
    {
        return {
            .currentSession = [this]() -> std::optional<AgentModelChoices::SessionIdentity> {
                if (!signedIn)
                    return std::nullopt;
                return AgentModelChoices::SessionIdentity{.firebaseUserID = *signedIn, .sessionGeneration = 1};
            },
            .listAccounts = [this](CancellationToken) -> QCoro::Task<QList<ProviderAccount>> { co_return accounts; },
            .fetchWyrleAccounts = [](QString, CancellationToken) -> QCoro::Task<WyrleProviderAccounts> {
                co_return WyrleProviderAccounts{};
            },
            .wyrleName = [](const QString &) { return std::optional<QString>(); },
            .refreshCatalog = [](QString, AgentModelChoices::ModelRead) -> QCoro::Task<void> { co_return; },
            .initializationStatus = [this](QString accountId,
                                        AgentModelChoices::ModelRead) -> QCoro::Task<ProviderInitializationStatus> {
                // Recorded on every read, repeats included, so a test can show that two agents
                // sharing a connection cause one read.
                catalogueReads.append(accountId);
                ProviderInitializationStatus status;
                status.providerAccountId = accountId;
                status.modelMetadata = {ModelMetadata{.id = u8("m-1"), .name = u8("Model One")}};
                co_return status;
            },
            .readClaudeTools = [](QString, QString) -> QCoro::Task<ClaudeToolsAllowance> { co_return {}; },
            .turnOn = [](QString, QString) -> QCoro::Task<void> { co_return; },
        };
    }

    // The appearance's agents load, answered.
    void showWith(QList<Role> roles)
    {
        // Counted before shown(), so a second appearance waits for its own load: with one earlier
        // call it waits for two, and last() is then the new one. The ASSERT leaves only this
        // helper when it fails, not the test that called it.
        const qsizetype before = roleLoads.calls.size();
        model->shown();
        ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() > before; }));
        roleLoads.calls.last().reply.finish(std::move(roles));
        test::pumpEvents();
    }

    bool deleting(const char *id) const { return model->deletingIds().contains(u8(id)); }

    // Records the attempts, events and surface views the model reports. take() returns the views
    // so far and empties the record, which is how tests discard those from opening the page.
    test::RecordedSurfaceViews analytics;
    NotificationBus bus;
    std::optional<QString> signedIn = u8("u-me");
    QList<ProviderAccount> accounts;
    QStringList catalogueReads;
    test::DeferredCalls<QList<Role>> roleLoads;
    test::DeferredCalls<void> deletes;
    test::DeferredCalls<QList<WyrleMember>> memberLoads;
    // Bound into the model through the get and set lambdas in make(), so navigation by the model
    // can be read here directly.
    QList<PathRoute> path{PathRoute::agents()};
    QList<PathRoute> links;
    QList<bool> openedFormClosings;
    // The same id as `signedIn`; it is the one the page leaves out of its list of other people.
    BackendUser backendUser{User{.id = u8("u-me")}};
    // Declared last so that it is destroyed first, before the analytics, bus and call lists it was
    // built over, even if TearDown did not get to reset it.
    std::unique_ptr<WyrleAgentsPageModel> model;
};

TEST_F(WyrleAgentsPageModelTest, aSharedWyrleLoadsAgentsTheirCataloguesOnceEachAndItsPeople)
{
    ProviderAccount account;
    account.id = u8("acct-1");
    account.displayName = u8("Work key");
    accounts = {account};
    make(WyrleType::shared);
    EXPECT_EQ(model->navigationTitle(), u8("Agents & People"));

    // Two agents on one connection, one on none.
    showWith({pageRole("a", u8("acct-1"), u8("m-1")), pageRole("b", u8("acct-1")), pageRole("c")});
    ASSERT_TRUE(test::pumpUntil([&] { return memberLoads.calls.size() == 2; }));
    // Three agents, but "a" and "b" share acct-1 and "c" has no connection, so one read is enough.
    EXPECT_EQ(catalogueReads, QStringList{u8("acct-1")});
    EXPECT_EQ(pageRoleIds(model->roles()), (QStringList{u8("a"), u8("b"), u8("c")}));
    EXPECT_EQ(model->modelLine(model->roles()[0]), u8("Model One \u00b7 Work key"));
    // The appearance's own member load and the page's second one, neither forced.
    EXPECT_EQ(memberLoads.argsSent(), (QStringList{u8("w-1"), u8("w-1")}));

    memberLoads.calls[0].reply.finish({WyrleMember{.userId = u8("U-ME"), .role = u8("owner")},
        WyrleMember{.userId = u8("u-2"), .role = u8("member")}});
    memberLoads.calls[1].reply.finish({WyrleMember{.userId = u8("u-me"), .role = u8("owner")},
        WyrleMember{.userId = u8("u-3"), .role = u8("admin")}});
    test::pumpEvents();
    // The last started wins; the signed-in person is left out whatever the case.
    ASSERT_EQ(model->otherMembers().size(), 1);
    EXPECT_EQ(model->otherMembers().first().userId, u8("u-3"));
    QList<WyrleAgentsPageModel::Field> told;
    // Connected only after the loads have settled, so `told` holds nothing but what changing the
    // user causes.
    QObject::connect(model.get(), &WyrleAgentsPageModel::changed,
        [&told](WyrleAgentsPageModel::Field field) { told.append(field); });
    // Nothing is reloaded here: the list of others is worked out again from the members already
    // held, and the change is signalled before set() returns. With no user to leave out, both u-me
    // and u-3 are listed.
    backendUser.set(std::nullopt);
    EXPECT_EQ(told, QList<WyrleAgentsPageModel::Field>{WyrleAgentsPageModel::Field::members});
    EXPECT_EQ(model->otherMembers().size(), 2) << "no user record, everyone is listed";
    backendUser.set(User{.id = u8("u-me")});

    // Membership changes of this wyrle or of none reload past the cache; of another, nothing.
    bus.post(WyrleMembershipDidChange{.wyrleId = u8("w-other")});
    bus.post(WyrleMembershipDidChange{});
    bus.post(WyrleMembershipDidChange{.wyrleId = u8("w-1")});
    bus.post(DidUpdateWyrle{});
    test::pumpEvents();
    // Four posts, three loads: the one for w-other is ignored. mid(2) skips the two unforced loads
    // from the appearance.
    EXPECT_EQ(memberLoads.argsSent().mid(2), (QStringList{u8("w-1 force"), u8("w-1 force"), u8("w-1 force")}));
    memberLoads.failWaiting(pageFailure(500));
    test::pumpEvents();
    EXPECT_EQ(model->members().size(), 2) << "a failed load keeps the members shown";
}

TEST_F(WyrleAgentsPageModelTest, theModelLineNamesTheModelAndWhatItRunsOn)
{
    ProviderAccount account;
    account.id = u8("acct-1");
    account.displayName = u8("Work key");
    accounts = {account};
    make(WyrleType::personal);
    showWith({pageRole("catalogued", u8("acct-1"), u8("m-1"))});
    // The name "Model One" is known only once acct-1's catalogue has been read.
    ASSERT_TRUE(test::pumpUntil([&] { return catalogueReads.size() == 1; }));
    // The read is recorded before its answer is returned, so seeing the record is not enough; this
    // lets the answer reach the choices.
    test::pumpEvents();

    struct Case
    {
        std::optional<QString> accountId;
        std::optional<QString> provider;
        std::optional<QString> model;
        QString line;
    };
    // A listed account's name wins over the provider, as in the first case. The id "gone" is not
    // listed, so the provider's label stands in and m-1 keeps its raw id, since the name belongs
    // to acct-1's catalogue. An empty provider adds no separator, and with nothing set the line is
    // empty rather than a placeholder.
    const Case cases[] = {
        {u8("acct-1"), u8("openai"), u8("m-1"), u8("Model One \u00b7 Work key")},
        {u8("acct-1"), std::nullopt, u8("m-2"), u8("m-2 \u00b7 Work key")},
        {u8("acct-1"), std::nullopt, std::nullopt, u8("Work key")},
        {u8("gone"), u8("OpenAI_Compatible"), u8("m-1"), u8("m-1 \u00b7 OpenAI-compatible server")},
        {std::nullopt, u8("my_server"), u8("llama"), u8("llama \u00b7 My Server")},
        {std::nullopt, u8(""), u8("llama"), u8("llama")},
        {std::nullopt, std::nullopt, std::nullopt, u8("")},
    };
    for (const Case &c : cases) {
        // This role was never loaded into the page: the line is worked out from the role passed
        // in, not looked up in roles().
        Role role = pageRole("x", c.accountId, c.model);
        role.provider = c.provider;
        EXPECT_EQ(model->modelLine(role), c.line) << c.line.toStdString();
    }
}

TEST_F(WyrleAgentsPageModelTest, aPersonalWyrleNeverLoadsPeople)
{
    make(WyrleType::personal);
    EXPECT_EQ(model->navigationTitle(), u8("Agents"));
    showWith({pageRole("a")});
    // Both posts make a shared wyrle reload its members, so the absence of calls here comes from
    // the wyrle's type.
    bus.post(WyrleMembershipDidChange{.wyrleId = u8("w-1")});
    bus.post(DidUpdateWyrle{});
    test::pumpEvents();
    EXPECT_TRUE(memberLoads.calls.isEmpty());
    EXPECT_TRUE(catalogueReads.isEmpty()) << "an agent without a connection reads no catalogue";
}

// After a delete the page reloads twice (its own reload and the role
// service's notification): an older answer must not bring the agent back.
TEST_F(WyrleAgentsPageModelTest, theLastStartedAgentsLoadWinsWhateverOrderTheAnswersCome)
{
    make(WyrleType::personal);
    showWith({pageRole("a"), pageRole("b")});
    model->askDelete(model->roles()[0]);
    model->deleteConfirmed();
    // Runs after the confirmation, in the order the page needs: closing an unconfirmed question
    // cancels its attempt, while closing a confirmed one leaves the delete running.
    model->deleteQuestionClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return deletes.calls.size() == 1; }));
    // The role service posts before the delete returns.
    bus.post(WyrleAgentsDidChange{});
    deletes.calls.last().reply.finish();
    // Index 0 is the appearance's load, 1 the notification's and 2 the reload after the delete
    // returned.
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 3; }));

    // The notification's load started first and answers last, with the old list.
    roleLoads.calls[2].reply.finish({pageRole("b")});
    test::pumpEvents();
    // This answer still contains "a". Were it applied because it arrived last, the deleted agent
    // would come back.
    roleLoads.calls[1].reply.finish({pageRole("a"), pageRole("b")});
    test::pumpEvents();
    EXPECT_EQ(pageRoleIds(model->roles()), QStringList{u8("b")});
    EXPECT_FALSE(deleting("a"));
}

TEST_F(WyrleAgentsPageModelTest, loadsAnsweredAfterThePageWentWithItsAccountDoNothing)
{
    make(WyrleType::shared);
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 1 && !memberLoads.calls.isEmpty(); }));
    // The number of member loads is not what this test fixes; it only has to stay the same after
    // the page is gone.
    const qsizetype memberLoadsStarted = memberLoads.calls.size();
    // Signing out or switching takes the account's content, and the page, away.
    model.reset();
    // The agent has a connection on purpose: if this answer were still handled, it would lead to a
    // read of acct-1's catalogue.
    roleLoads.calls.last().reply.finish({pageRole("a", u8("acct-1"))});
    for (auto &call : memberLoads.calls)
        call.reply.finish({WyrleMember{.userId = u8("u-2"), .role = u8("member")}});
    test::pumpEvents();
    EXPECT_EQ(roleLoads.calls.size(), 1);
    EXPECT_EQ(memberLoads.calls.size(), memberLoadsStarted);
    EXPECT_TRUE(catalogueReads.isEmpty()) << "no catalogue is read for the gone page's agents";
}

TEST_F(WyrleAgentsPageModelTest, theLoadMessageShowsOnlyWhileNoAgentIsShown)
{
    make(WyrleType::personal);
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 1; }));
    // Cancellation must be told apart from failure, or leaving the page during a load would show
    // an error on the way back.
    roleLoads.calls.last().reply.fail(std::make_exception_ptr(Cancelled()));
    test::pumpEvents();
    EXPECT_FALSE(model->message()) << "a cancelled load is ignored";

    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 2; }));
    roleLoads.calls.last().reply.fail(pageFailure(500));
    test::pumpEvents();
    EXPECT_EQ(model->message(), u8("Couldn't load the agents. Open this page again to retry."));

    bus.post(WyrleAgentsDidChange{});
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 3; }));
    // A load that succeeds clears the failure from the one before it, whatever started it; here it
    // was a notification, not a new appearance.
    roleLoads.calls.last().reply.finish({pageRole("a")});
    test::pumpEvents();
    EXPECT_FALSE(model->message());

    // A failed reload keeps the agents and says nothing.
    bus.post(WyrleAgentsDidChange{});
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 4; }));
    roleLoads.calls.last().reply.fail(pageFailure(500));
    test::pumpEvents();
    EXPECT_EQ(model->roles().size(), 1);
    EXPECT_FALSE(model->message());
}

TEST_F(WyrleAgentsPageModelTest, hidingThePageCancelsItsLoadWhichThenChangesNothing)
{
    make(WyrleType::personal);
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 1; }));
    // The test never answers the pending call, so the cancellation alone has to end the load. It
    // must not count as a failed load either.
    model->hidden();
    test::pumpEvents();
    EXPECT_EQ(model->appearance().runningCount(), 0);
    EXPECT_FALSE(model->loadFailed());
    EXPECT_TRUE(model->roles().isEmpty());
}

TEST_F(WyrleAgentsPageModelTest, aDeleteIsAskedWithItsOwnAttemptAndSettledByItsOutcome)
{
    make(WyrleType::personal);
    showWith({pageRole("a"), pageRole("b")});
    // A copy, because the list it comes from is replaced when the agents reload, and the same
    // agent is asked about three times below.
    const Role a = model->roles()[0];

    // Dismissed: no request, the attempt is cancelled.
    model->askDelete(a);
    EXPECT_TRUE(model->askingDelete());
    EXPECT_EQ(model->deleteTitle(), u8("Delete Agent a?"));
    EXPECT_EQ(model->deleteMessage(), u8("Its threads keep their replies. Agent a stops answering in Studio."));
    // Copied while the question is open: closing it empties deleteAttempt(), and the results are
    // looked up by the attempt afterwards.
    const FeatureAttempt dismissed = *model->deleteAttempt();
    model->deleteQuestionClosed();
    EXPECT_FALSE(model->deleteAttempt());
    EXPECT_EQ(analytics.attemptResults(dismissed), QStringList{u8("cancelled")});

    // Refused: the agent stays, the attempt fails with the error's category.
    model->askDelete(a);
    const FeatureAttempt refused = *model->deleteAttempt();
    model->deleteConfirmed();
    model->deleteQuestionClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return deletes.calls.size() == 1; }));
    // The agent is marked as deleting while the request runs, and the mark goes when it ends, by
    // failure as well as by success.
    EXPECT_TRUE(deleting("a"));
    deletes.calls.last().reply.fail(pageFailure(403));
    test::pumpEvents();
    EXPECT_FALSE(deleting("a"));
    EXPECT_EQ(model->message(), u8("Couldn't delete the agent. Try again."));
    // Checked before first() is called on the list. Only the "failure" prefix is compared, so the
    // exact category is left open here.
    ASSERT_EQ(analytics.attemptResults(refused).size(), 1);
    EXPECT_TRUE(analytics.attemptResults(refused).first().startsWith(u8("failure ")));
    // The event counts completed deletes, so a refused one adds nothing.
    EXPECT_EQ(analytics.countOf(u8("role_delete")), 0);

    // Confirmed twice before the first request ends: one request, and the
    // second attempt ends as not ready.
    model->askDelete(a);
    const FeatureAttempt first = *model->deleteAttempt();
    model->deleteConfirmed();
    model->deleteQuestionClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return deletes.calls.size() == 2; }));
    EXPECT_FALSE(model->message()) << "a new delete clears the last one's message";
    model->askDelete(a);
    const FeatureAttempt second = *model->deleteAttempt();
    model->deleteConfirmed();
    model->deleteQuestionClosed();
    // Gives a wrongly sent second request the chance to appear before the count is checked.
    test::pumpEvents();
    EXPECT_EQ(deletes.calls.size(), 2);
    EXPECT_EQ(analytics.attemptResults(second), QStringList{u8("failure not_ready")});

    deletes.calls.last().reply.finish();
    // Two loads here, against three in the test with the notification: the appearance's and the
    // page's own reload after the delete.
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 2; }));
    roleLoads.calls.last().reply.finish({pageRole("b")});
    test::pumpEvents();
    EXPECT_EQ(analytics.attemptResults(first), QStringList{u8("success")});
    EXPECT_EQ(analytics.countOf(u8("role_delete")), 1);
    EXPECT_EQ(pageRoleIds(model->roles()), QStringList{u8("b")});
    EXPECT_FALSE(deleting("a"));
}

TEST_F(WyrleAgentsPageModelTest, theLoadMessageWinsOverTheDeleteMessage)
{
    make(WyrleType::personal);
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 1; }));
    roleLoads.calls.last().reply.fail(pageFailure(500));
    test::pumpEvents();
    // An agent that is not in the list can still be deleted, which lets both failures exist
    // together while no agent is shown.
    model->askDelete(pageRole("ghost"));
    model->deleteConfirmed();
    model->deleteQuestionClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return deletes.calls.size() == 1; }));
    deletes.calls.last().reply.fail(pageFailure(404));
    test::pumpEvents();
    // The delete's failure is still held; it is only hidden behind the load message.
    EXPECT_TRUE(model->deleteFailed());
    EXPECT_EQ(model->message(), u8("Couldn't load the agents. Open this page again to retry."));
}

TEST_F(WyrleAgentsPageModelTest, aDeleteStillRunningWhenThePageGoesSettlesItsAttempt)
{
    make(WyrleType::personal);
    showWith({pageRole("a")});
    model->askDelete(model->roles()[0]);
    // Taken before the question closes and the page is destroyed, since the model is the only way
    // to reach it.
    const FeatureAttempt attempt = *model->deleteAttempt();
    model->deleteConfirmed();
    model->deleteQuestionClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return deletes.calls.size() == 1; }));
    // The request is still waiting at this point. Its task has to carry on without the page and
    // settle the attempt as a success, event included.
    model.reset();
    deletes.calls.last().reply.finish();
    test::pumpEvents();
    EXPECT_EQ(analytics.attemptResults(attempt), QStringList{u8("success")});
    EXPECT_EQ(analytics.countOf(u8("role_delete")), 1);
}

TEST_F(WyrleAgentsPageModelTest, formsReportTheAgentsSurfaceOnlyWhenClosedWithoutFinishing)
{
    make(WyrleType::personal);
    showWith({pageRole("a")});
    // Discards the views recorded while the page was opening, so the lists below start empty.
    analytics.take();

    model->startAdding();
    model->formShown();
    model->addFormClosed();
    // The form closed without finishing, so the agents page counts as seen again, after the form's
    // own view.
    EXPECT_EQ(analytics.take(), (QStringList{u8("agent_form inline"), u8("agents unknown")}));

    model->startAdding();
    // formFinished() comes before the close, which is how the model tells a saved form from an
    // abandoned one. It also sets the saved state that the next form must not inherit.
    model->formFinished();
    model->addFormClosed();
    model->startEditing(model->roles()[0]);
    EXPECT_FALSE(model->formSaved()) << "a form opened again starts unsaved";
    model->formFinished();
    model->editFormClosed();
    EXPECT_TRUE(analytics.take().isEmpty());
    EXPECT_TRUE(openedFormClosings.isEmpty()) << "only a form opened for a link reports";
    // Ends any role loads still waiting, so none is left for the teardown.
    roleLoads.failWaiting(std::make_exception_ptr(Cancelled()));
}

TEST_F(WyrleAgentsPageModelTest, aLinkedAgentOpensOnceLoadedAndReportsHowItsFormClosed)
{
    make(WyrleType::personal, u8("b"), AnalyticsEntryPoint::deepLink);
    showWith({pageRole("a"), pageRole("b")});
    // The form opens as a result of the load, because the linked id has to be found among the
    // loaded agents first.
    ASSERT_TRUE(model->editing());
    EXPECT_EQ(model->editing()->id, u8("b"));
    EXPECT_TRUE(model->editingFromLink());
    analytics.take();
    model->formShown();
    EXPECT_EQ(analytics.take(), QStringList{u8("agent_form deep_link")});
    // Cancelled: told true, and no "agents" view.
    model->editFormClosed();
    // The flag passed on is `withoutFinishing`, so true means the form was abandoned and false
    // that it was finished.
    EXPECT_EQ(openedFormClosings, QList<bool>{true});
    EXPECT_FALSE(model->editingFromLink());
    EXPECT_TRUE(analytics.take().isEmpty());

    // Shown again with the link still set: it opens again; finished, told false.
    model->hidden();
    showWith({pageRole("a"), pageRole("b")});
    ASSERT_TRUE(model->editingFromLink());
    model->formFinished();
    model->editFormClosed();
    // One report for each closing, appended in order: the cancelled form, then the finished one.
    EXPECT_EQ(openedFormClosings, (QList<bool>{true, false}));
    EXPECT_TRUE(analytics.take().isEmpty());
    roleLoads.failWaiting(std::make_exception_ptr(Cancelled()));
}

TEST_F(WyrleAgentsPageModelTest, aLinkedAgentMissingOrWithoutEntryPointOpensNothingOrReportsNothing)
{
    make(WyrleType::personal, u8("gone"));
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return roleLoads.calls.size() == 1; }));
    roleLoads.calls.last().reply.fail(pageFailure(500));
    test::pumpEvents();
    EXPECT_FALSE(model->editing());
    // No form ever opened, yet the link is still reported as over, once, with false. A failed load
    // is enough to settle it.
    EXPECT_EQ(openedFormClosings, QList<bool>{false});

    // The first page goes before the record is cleared, so nothing it reports on the way out can
    // land among the second page's results.
    model.reset();
    openedFormClosings.clear();
    make(WyrleType::personal, u8("a"));
    showWith({pageRole("a")});
    analytics.take();
    model->formShown();
    // The form did open for the linked agent; what is left out is its surface view, because the
    // model was given no entry point to report.
    EXPECT_TRUE(analytics.take().isEmpty()) << "no entry point, no form view";
    EXPECT_TRUE(openedFormClosings.isEmpty());
}

TEST_F(WyrleAgentsPageModelTest, peopleOpenThePeoplePageAndANewThreadPerClick)
{
    make(WyrleType::shared);
    analytics.take();
    const WyrleMember member{.userId = u8("u-2"), .role = u8("member"), .name = u8("Mira")};
    // Two clicks give two equal routes on the path, since the same person is not merged into one.
    // Neither needs the page to have been shown or its members loaded.
    model->startThread(member);
    model->startThread(member);
    EXPECT_EQ(path, (QList<PathRoute>{PathRoute::agents(), PathRoute::member(member), PathRoute::member(member)}));
    EXPECT_EQ(analytics.take(), (QStringList{u8("new_thread inline"), u8("new_thread inline")}));
    // The people page is reached through the openLink callback, unlike a thread, which is pushed
    // on the path.
    model->openPeople();
    EXPECT_EQ(links, QList<PathRoute>{PathRoute::people()});
}

} // namespace
} // namespace quorell
