/*
 * Runs the app's request specs and decoders end to end against a fake backend loaded with the demo
 * workspace, and checks the decoded models. The fixture serves the demo and signs in before each
 * test body; small helpers then send a spec and return either the decoded reply or the HTTP status
 * it failed with. Within a test the steps depend on each other: a later read or count expects what
 * an earlier create, change or delete left in the backend. The last test compares the combined
 * bootstrap reply with what the separate routes answer.
 */
#include "api/authprofile/AuthProfileAPI.h"
#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "api/provideraccounts/ProviderAccountRecords.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/roles/RolesAPI.h"
#include "api/usage/UsageEndpoints.h"
#include "api/wyrles/WyrleCollaborationAPI.h"
#include "api/wyrles/WyrlesAPI.h"
#include "models/workspace/Members.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/Usage.h"
#include "models/workspace/User.h"
#include "models/workspace/Wyrle.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

// These ids go into request paths and are compared with ids in replies, so they must equal the ids
// the demo backend seeds. If they drift apart, the reads below end in 404.
const QString demoPersonalWyrle = u8("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString demoStudioWyrle = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");

// The demo workspace served, its seeded user signed in as uid-1, read and
// changed through the app's own request builders and decoders.
class DemoWorkspaceRoutesTest : public APIClientFixture
{
protected:
    // The base set-up runs first because the two calls after it work on what the inherited fixture
    // provides. Serving the demo before the sign-in means the seeded user is there when a test
    // sends its first request.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }

    // Sends a spec without a body and waits for the decoded reply. The HTTP method comes from the
    // spec and not from this helper's name, which is why the invitation test can also revoke
    // through it.
    template <typename Reply>
    Reply get(APIRequestSpec spec)
    {
        return runTask(client->request<Reply>(std::move(spec)));
    }
    // Callers name Reply, and Body is deduced from the argument. The body may be a temporary,
    // since runTask has returned before the caller's full expression ends and destroys it.
    template <typename Reply, typename Body>
    Reply send(APIRequestSpec spec, const Body &body)
    {
        return runTask(client->request<Reply>(std::move(spec), body));
    }
    // For routes that answer with a top-level array; Element is the type of one entry, not of the
    // whole reply.
    template <typename Element>
    QList<Element> list(APIRequestSpec spec)
    {
        return runTask(client->requestArray<Element>(std::move(spec)));
    }
    // The HTTP status a request failed with; nothing for success or another failure.
    template <typename Reply>
    std::optional<int> failedStatus(APIRequestSpec spec)
    {
        return statusOf(apiErrorOf(client->request<Reply>(std::move(spec))));
    }
    // The array counterpart of failedStatus: it goes through requestArray, so a list route is
    // tested on the same client path that list uses.
    template <typename Element>
    std::optional<int> failedListStatus(APIRequestSpec spec)
    {
        return statusOf(apiErrorOf(client->requestArray<Element>(std::move(spec))));
    }
    // Maps an error to its HTTP status in two steps: no error gives nothing, and so does an error
    // of another kind, such as a decoding failure. A 404 gives 404. Comparing the result with a
    // number therefore fails cleanly when the request succeeded. Tests call it directly when the
    // failing request needs a body, which failedStatus cannot send.
    static std::optional<int> statusOf(const std::optional<APIError> &error)
    {
        const auto *http = error ? error->caseAs<apierror::HTTPError>() : nullptr;
        return http ? std::optional<int>(http->statusCode) : std::nullopt;
    }
};

} // namespace

TEST_F(DemoWorkspaceRoutesTest, TheUserIsReadAndAChangeKeepsWhatItDoesNotName)
{
    const User seeded = get<User>(AuthProfileAPI::getMeSpec());
    EXPECT_EQ(seeded.name, u8("Demo User"));
    // ASSERT leaves the test at once, which the dereference of settings further down relies on;
    // EXPECT would carry on into an empty optional.
    ASSERT_TRUE(seeded.settings.has_value());

    // The request names the profile and nothing else, so the name and the onboarding flag in the
    // reply must still be the seeded ones.
    const User changed = send<User>(AuthProfileAPI::updateMeSpec(),
        AuthProfileAPI::UpdateProfileRequest{.profile = {.organization = u8("Studio"), .role = u8("Editor")}});
    ASSERT_TRUE(changed.profile.has_value());
    EXPECT_EQ(changed.profile->organization, u8("Studio"));
    EXPECT_EQ(changed.name, u8("Demo User"));
    ASSERT_TRUE(changed.settings.has_value());
    EXPECT_EQ(changed.settings->hasCompletedOnboarding, seeded.settings->hasCompletedOnboarding);
    // A second read shows that the change was stored and not merely echoed in the reply. Comparing
    // the JSON covers each profile field that toJson writes.
    const User reread = get<User>(AuthProfileAPI::getMeSpec());
    ASSERT_TRUE(reread.profile.has_value());
    EXPECT_EQ(reread.profile->toJson(), changed.profile->toJson());
}

TEST_F(DemoWorkspaceRoutesTest, WyrlesAreReadCreatedAndChanged)
{
    const Wyrle studio = get<Wyrle>(WyrlesAPI::readWyrleSpec(demoStudioWyrle));
    EXPECT_EQ(studio.name, u8("Studio"));
    EXPECT_EQ(studio.wyrleType, WyrleType::shared);
    EXPECT_EQ(failedStatus<Wyrle>(WyrlesAPI::readWyrleSpec(u8("no-such-wyrle"))), 404);

    const Wyrle created = send<Wyrle>(WyrlesAPI::createWyrleSpec(),
        WyrlesAPI::CreateWyrleRequest{.name = u8("Garden"), .wyrleType = u8("shared"), .iconSymbol = u8("leaf")});
    EXPECT_EQ(created.name, u8("Garden"));
    EXPECT_EQ(created.wyrleType, WyrleType::shared);
    EXPECT_EQ(created.iconSymbol, u8("leaf"));
    EXPECT_FALSE(created.isDefault);
    // The type is a plain string in the request, so "team" gets as far as the backend and is
    // refused there with 422. The call goes to the client directly because a body has to be sent
    // and a failure is expected.
    EXPECT_EQ(statusOf(apiErrorOf(client->request<Wyrle>(WyrlesAPI::createWyrleSpec(),
                  WyrlesAPI::CreateWyrleRequest{.name = u8("Odd"), .wyrleType = u8("team")}))),
        422);

    // A change keeps what it does not name, and later reads see it.
    const Wyrle renamed =
        send<Wyrle>(WyrlesAPI::updateWyrleSpec(created.id), WyrlesAPI::UpdateWyrleRequest{.name = u8("Orchard")});
    // The update carried a new name but no icon, so the leaf given at creation has to survive.
    EXPECT_EQ(renamed.name, u8("Orchard"));
    EXPECT_EQ(renamed.iconSymbol, u8("leaf"));
    EXPECT_EQ(get<Wyrle>(WyrlesAPI::readWyrleSpec(created.id)).name, u8("Orchard"));
    const QList<Wyrle> all = runTask(WyrlesAPI::listWyrles(u8("uid-1"), *client));
    // Two seeded wyrles and the created one make three, which also shows that the refused "Odd"
    // left nothing behind. The check has to stop the test on a mismatch, as last() needs a list
    // that is not empty.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.last().id, created.id);
    // Its lists exist, empty.
    EXPECT_TRUE(list<Role>(RolesAPI::listRolesSpec(created.id)).isEmpty());
}

TEST_F(DemoWorkspaceRoutesTest, RolesAndThePersonalAssistant)
{
    // The assistant, and the second agent a fan-out from this wyrle reaches.
    const QList<Role> personal = list<Role>(RolesAPI::listRolesSpec(demoPersonalWyrle));
    ASSERT_EQ(personal.size(), 2);
    EXPECT_EQ(personal.last().name, u8("Researcher"));
    const Role ombry = get<Role>(RolesAPI::readPersonalOmbrySpec());
    // The personal assistant has a route of its own, yet it is the same record as the first role
    // in the personal wyrle's list, and it can be read by its id too.
    EXPECT_EQ(ombry.id, personal.first().id);
    EXPECT_EQ(get<Role>(RolesAPI::readRoleSpec(ombry.id)).name, ombry.name);
    EXPECT_EQ(failedStatus<Role>(RolesAPI::readRoleSpec(u8("no-such-role"))), 404);
    EXPECT_EQ(failedListStatus<Role>(RolesAPI::listRolesSpec(u8("no-such-wyrle"))), 404);

    const Role moved =
        runTask(RolesAPI::updatePersonalOmbry(RolesAPI::PersonalOmbryUpdate{.model = u8("other-model"),
                                                  .provider = u8("demo"),
                                                  .providerAccountId = u8("e7f8a9b0-0001-4c00-8000-000000000001")},
            std::nullopt, *client));
    // The update named model, provider and account. The name is compared with the copy read before
    // the change, so losing it would show.
    EXPECT_EQ(moved.model, u8("other-model"));
    EXPECT_EQ(moved.name, ombry.name);

    const Role created = send<Role>(RolesAPI::createRoleSpec(demoStudioWyrle),
        RolesAPI::CreateRoleRequest{.name = u8("Scout"),
            .temperature = 0.2,
            .settings = RolesAPI::RoleSettingsRequest{.allowedTools = QStringList{u8("search")}}});
    // The request body sets no wyrle id; the role gets it from the path it was created under.
    EXPECT_EQ(created.wyrleId, demoStudioWyrle);
    // Both optionals are tested before the next line dereferences them in turn.
    ASSERT_TRUE(created.settings && created.settings->allowedTools);
    EXPECT_EQ(*created.settings->allowedTools, QStringList{u8("search")});
    const Role changed = send<Role>(RolesAPI::updateRoleSpec(created.id),
        RolesAPI::UpdateRoleRequest{.description = u8("Finds sources")});
    EXPECT_EQ(changed.description, u8("Finds sources"));
    // The description was the one field sent, so the temperature stays. An exact comparison works
    // because 0.2 written to JSON reads back as the same double.
    EXPECT_EQ(changed.temperature, 0.2);
    // One seeded role plus Scout gives two; after the delete below the list is back to one.
    EXPECT_EQ(list<Role>(RolesAPI::listRolesSpec(demoStudioWyrle)).size(), 2);

    runTask(RolesAPI::deleteRole(created.id, *client));
    EXPECT_EQ(list<Role>(RolesAPI::listRolesSpec(demoStudioWyrle)).size(), 1);
    EXPECT_EQ(failedStatus<Role>(RolesAPI::readRoleSpec(created.id)), 404);
    // Deleting the same role again is answered with 404, so a repeated delete is not a silent
    // success.
    EXPECT_EQ(failedStatus<EmptyResponse>(RolesAPI::deleteRoleSpec(created.id)), 404);
}

TEST_F(DemoWorkspaceRoutesTest, MembersAndInvitations)
{
    const QList<WyrleMember> members = list<WyrleMember>(WyrleCollaborationAPI::membersSpec(demoStudioWyrle));
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members.first().role, u8("owner"));
    EXPECT_EQ(failedListStatus<WyrleMember>(WyrleCollaborationAPI::membersSpec(u8("no-such-wyrle"))), 404);
    EXPECT_TRUE(list<WyrleInvite>(WyrleCollaborationAPI::invitesSpec(demoStudioWyrle)).isEmpty());

    const WyrleInvite invite = send<WyrleInvite>(WyrleCollaborationAPI::createInviteSpec(demoStudioWyrle),
        WyrleCollaborationAPI::CreateInviteRequest{.inviteeEmail = u8("friend@example.com"), .role = u8("member")});
    EXPECT_EQ(invite.wyrleId, demoStudioWyrle);
    EXPECT_EQ(invite.inviteeEmail, u8("friend@example.com"));
    // An invitation without an acceptance time is still pending.
    EXPECT_FALSE(invite.acceptedAt.has_value());
    const QList<WyrleInvite> pending = list<WyrleInvite>(WyrleCollaborationAPI::invitesSpec(demoStudioWyrle));
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().id, invite.id);
    // Invitations are kept per wyrle: the one made for the studio does not show in the personal
    // list.
    EXPECT_TRUE(list<WyrleInvite>(WyrleCollaborationAPI::invitesSpec(demoPersonalWyrle)).isEmpty());

    // Revoking through another wyrle's path finds nothing.
    EXPECT_EQ(failedStatus<EmptyResponse>(WyrleCollaborationAPI::revokeInviteSpec(demoPersonalWyrle, invite.id)), 404);
    // The failed attempt above must have left the invitation in place, or this revoke would have
    // nothing to remove.
    get<EmptyResponse>(WyrleCollaborationAPI::revokeInviteSpec(demoStudioWyrle, invite.id));
    EXPECT_TRUE(list<WyrleInvite>(WyrleCollaborationAPI::invitesSpec(demoStudioWyrle)).isEmpty());
}

TEST_F(DemoWorkspaceRoutesTest, ProviderAccountsAndUsage)
{
    const QList<ProviderAccount> accounts = runTask(ProviderAccountsAPI::listAccounts(u8("uid-1"), *client));
    // Demo AI and Work OpenAI, then the Hermes server and the Azure
    // connection the edit sheet's demo changes.
    ASSERT_EQ(accounts.size(), 4);
    EXPECT_EQ(accounts.first().displayName, u8("Demo AI"));
    // The run command's agents can answer: a healthy account that may chat,
    // so the readiness store lets sends through.
    EXPECT_TRUE(accounts.first().isReadyForChat());
    EXPECT_EQ(accounts.first().status, u8("healthy"));
    // The second one shows a connection whose key was refused.
    const ProviderAccount &refused = accounts.at(1);
    EXPECT_EQ(refused.displayName, u8("Work OpenAI"));
    EXPECT_FALSE(refused.isReadyForChat());
    // The health check agrees with the listed state: the refused account comes back as invalid,
    // the first one as healthy. An invalid account is a normal reply here and not a failed
    // request.
    EXPECT_EQ(runTask(ProviderAccountsAPI::healthCheck(refused.id, u8("uid-1"), *client)).status, u8("invalid"));
    EXPECT_EQ(runTask(ProviderAccountsAPI::healthCheck(accounts.first().id, u8("uid-1"), *client)).status,
        u8("healthy"));

    const UsageSummaryResponse everything =
        get<UsageSummaryResponse>(usageSummarySpec(std::nullopt, std::nullopt, std::nullopt));
    // The three seeded records, then three of this month: billed, local, subscription.
    EXPECT_EQ(everything.messageCount, 6);
    // One term per record, oldest first, 7315 in all. The paging checks below rely on the same
    // order: 2500 is the newest entry and 600 the oldest.
    EXPECT_EQ(everything.totalTokens, 600 + 1250 + 420 + 1545 + 1000 + 2500);
    EXPECT_EQ(everything.localEntries, 1);
    EXPECT_EQ(everything.subscriptionBundledEntries, 1);
    EXPECT_EQ(everything.promptTokens + everything.completionTokens, everything.totalTokens);
    EXPECT_EQ(everything.startDate, u8("2025-03-01T10:00:00.000Z"));

    // A window and a wyrle narrow it; the window given is the one answered.
    const QDateTime from = QDateTime::fromString(u8("2025-03-02T00:00:00Z"), Qt::ISODate);
    // The Z in both texts makes the times UTC, so the window covers 2 March whatever time zone the
    // test machine uses.
    const QDateTime to = QDateTime::fromString(u8("2025-03-03T00:00:00Z"), Qt::ISODate);
    const UsageSummaryResponse personalDay = get<UsageSummaryResponse>(usageSummarySpec(from, to, demoPersonalWyrle));
    // Of the six records one lies in both the window and the personal wyrle, the one with 1250
    // tokens.
    EXPECT_EQ(personalDay.messageCount, 1);
    EXPECT_EQ(personalDay.totalTokens, 1250);
    EXPECT_EQ(personalDay.startDate, u8("2025-03-02T00:00:00.000Z"));
    EXPECT_EQ(get<UsageSummaryResponse>(usageSummarySpec(from, to, u8(""))).messageCount, 2);

    // Newest first, paged.
    const QList<UsageEntryResponse> firstPage = list<UsageEntryResponse>(usageEntriesSpec(2, 0));
    ASSERT_EQ(firstPage.size(), 2);
    EXPECT_EQ(firstPage.first().totalTokens, 2500);
    // The arguments are page size and offset: skipping five of six entries leaves one, although
    // two were asked for.
    const QList<UsageEntryResponse> rest = list<UsageEntryResponse>(usageEntriesSpec(2, 5));
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest.first().totalTokens, 600);
    // An offset equal to the number of entries gives an empty page and not an error.
    EXPECT_TRUE(list<UsageEntryResponse>(usageEntriesSpec(2, 6)).isEmpty());

    const RemainingResponse demoBudget = runTask(fetchUsageRemaining(u8("demo"), *client));
    EXPECT_EQ(demoBudget.budgetUsd, 5.0);
    ASSERT_TRUE(demoBudget.remainingUsd);
    // Strictly less than the budget, so some recorded cost has already been taken off.
    EXPECT_LT(*demoBudget.remainingUsd, 5.0);
    // A provider without a budget leaves the field out; a budget of zero would still be present
    // and fail this check.
    EXPECT_FALSE(runTask(fetchUsageRemaining(u8("openai"), *client)).budgetUsd);
}

TEST_F(DemoWorkspaceRoutesTest, TheBootstrapCarriesWhatTheRoutesServe)
{
    const WorkspaceBootstrapAPI::Response bootstrap =
        get<WorkspaceBootstrapAPI::Response>(APIRequestSpec{.path = u8("/auth/workspace-bootstrap"),
            .method = HTTPMethod::get,
            .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}});
    // The same four accounts that the account list returns.
    EXPECT_EQ(bootstrap.providerAccounts.size(), 4);
    for (const QString &wyrleId : {demoPersonalWyrle, demoStudioWyrle}) {
        // Adds the wyrle id to a failure message, which otherwise would not tell which round of
        // the loop failed.
        SCOPED_TRACE(wyrleId.toStdString());
        const QList<Role> roles = list<Role>(RolesAPI::listRolesSpec(wyrleId));
        // value() gives an empty list for a wyrle missing from the map, so a missing entry shows
        // up here as a size mismatch, before first() is called on it.
        ASSERT_EQ(bootstrap.rolesByWyrleId.value(wyrleId).size(), roles.size());
        EXPECT_EQ(bootstrap.rolesByWyrleId.value(wyrleId).first().id, roles.first().id);
        EXPECT_EQ(bootstrap.membersByWyrleId.value(wyrleId).size(),
            list<WyrleMember>(WyrleCollaborationAPI::membersSpec(wyrleId)).size());
    }
}
