#include "viewmodels/workspace/WyrlePeopleModel.h"

#include "api/client/APIError.h"
#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

WyrleMember peopleMember(const char *userId, const char *role, std::optional<QString> name = {},
    std::optional<QString> email = {})
{
    return WyrleMember{.userId = u8(userId), .role = u8(role), .email = std::move(email), .name = std::move(name)};
}

WyrleInvite peopleInvite(const char *id, std::optional<QString> acceptedAt = {}, std::optional<QString> revokedAt = {})
{
    return WyrleInvite{.id = u8(id),
        .inviteeEmail = u8(id) + u8("@example.com"),
        .role = u8("member"),
        .expiresAt = u8("2020-01-01T00:00:00Z"),
        .acceptedAt = std::move(acceptedAt),
        .revokedAt = std::move(revokedAt)};
}

// Wrapped as an exception_ptr so that it can be handed to reply.fail(). The model shows status 403
// as "HTTP 403: Refused here".
std::exception_ptr peopleFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = u8("Refused here")}));
}

// The people page's model over calls the test answers, for a user it can
// switch.
class WyrlePeopleModelTest : public ::testing::Test
{
protected:
    // Answers only the newest call of each list, so both lists must have been asked for at least
    // once. Calls made earlier stay unanswered.
    void answerLoad(QList<WyrleMember> members, QList<WyrleInvite> invites)
    {
        memberCalls.calls.last().reply.finish(std::move(members));
        inviteCalls.calls.last().reply.finish(std::move(invites));
    }
    bool loadsDone() { return model.loads().runningCount() == 0; }
    // Sends and revokes count as actions, and such an action keeps running through the reload it
    // starts. A test must therefore answer that reload before this can turn true.
    bool actionsDone() { return model.actions().runningCount() == 0; }

    // The lambdas capture the fixture, so a model built from them may not call them once the
    // fixture is gone.
    WyrlePeopleModel::Dependencies dependencies()
    {
        return {
            .members =
                [this](QString wyrleId, bool force, CancellationToken token) {
                    // The force flag becomes part of the recorded text: "w1" is a plain load and
                    // "w1 force" a forced one.
                    return memberCalls.take(wyrleId + (force ? u8(" force") : u8("")), std::move(token));
                },
            .invites =
                [this](QString wyrleId, bool force, CancellationToken token) {
                    return inviteCalls.take(wyrleId + (force ? u8(" force") : u8("")), std::move(token));
                },
            .sendInvite =
                [this](QString wyrleId, QString email, QString role, CancellationToken token) {
                    return sends.take(wyrleId + u'|' + email + u'|' + role, std::move(token));
                },
            .revokeInvite =
                [this](QString wyrleId, QString inviteId, CancellationToken token) {
                    return revokes.take(wyrleId + u'|' + inviteId, std::move(token));
                },
            .analytics = analytics.service(),
            .notifications = bus,
        };
    }

    test::RecordedSurfaceViews analytics;
    NotificationBus bus;
    test::DeferredCalls<QList<WyrleMember>> memberCalls;
    test::DeferredCalls<QList<WyrleInvite>> inviteCalls;
    test::DeferredCalls<WyrleInvite> sends;
    test::DeferredCalls<void> revokes;
    // Declared last because dependencies() uses the analytics and the bus, which must be
    // constructed first. Members are destroyed in reverse order, so the model also goes before the
    // recorders and the bus it refers to.
    WyrlePeopleModel model{dependencies(), Wyrle{.id = u8("w1"), .name = u8("Studio")}};
};

TEST_F(WyrlePeopleModelTest, RowsReadAsThePageShowsThem)
{
    // Case is ignored, and an empty or unknown role falls back to "Member".
    const struct
    {
        const char *role;
        const char *label;
    } roles[] = {{"owner", "Owner"}, {"OWNER", "Owner"}, {"Admin", "Admin"}, {"member", "Member"}, {"", "Member"},
        {"guest", "Member"}};
    for (const auto &role : roles)
        EXPECT_EQ(WyrlePeopleModel::roleLabel(u8(role.role)), u8(role.label)) << role.role;
    EXPECT_EQ(WyrlePeopleModel::inviteRoleLine(u8("aDMIN")), u8("Role: Admin"));
    // Unlike roleLabel, which turns an unknown role into "Member", this line keeps its words and
    // capitalises them.
    EXPECT_EQ(WyrlePeopleModel::inviteRoleLine(u8("power user")), u8("Role: Power User"));

    model.shown();
    // "gone" carries a revokedAt of "x", which is no date: having a value is enough to drop the
    // invitation from the pending ones.
    answerLoad({},
        {peopleInvite("open"), peopleInvite("taken", u8("2020-01-02")), peopleInvite("gone", {}, u8("x")),
            peopleInvite("expired")});
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); }));
    QStringList pending;
    for (const WyrleInvite &invite : model.pendingInvites())
        pending.append(invite.id);
    EXPECT_EQ(pending, (QStringList{u8("open"), u8("expired")})) << "an expired one still waits";
}

TEST_F(WyrlePeopleModelTest, LoadsWhenShownAndAgainForTheChangesThatConcernTheWyrle)
{
    // Loading is already reported before the page is shown, while no call has been made yet.
    EXPECT_TRUE(model.isLoading());
    model.shown();
    EXPECT_EQ(memberCalls.argsSent(), QStringList{u8("w1")});
    EXPECT_EQ(inviteCalls.argsSent(), QStringList{u8("w1")}) << "both lists asked for together";
    answerLoad({peopleMember("u1", "owner")}, {});
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); }));
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.members().size(), 1);

    bus.post(WyrleMembershipDidChange{.wyrleId = u8("w2")});
    EXPECT_EQ(memberCalls.calls.size(), 1) << "another wyrle's change";
    // A change that names no wyrle is taken to concern this one too.
    bus.post(WyrleMembershipDidChange{});
    bus.post(WyrleMembershipDidChange{.wyrleId = u8("w1")});
    bus.post(DidUpdateWyrle{});
    model.refresh();
    // Three notifications and one refresh make four forced loads, each started although the ones
    // before it are still unanswered. mid(1) skips the plain load from shown().
    EXPECT_EQ(memberCalls.argsSent().mid(1), QStringList(4, u8("w1 force")));

    model.hidden();
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); })) << "off screen: the loads end";
    bus.post(DidUpdateWyrle{});
    model.refresh();
    // One first load plus four forced ones make five. A refresh asked for off screen adds none
    // either.
    EXPECT_EQ(memberCalls.calls.size(), 5) << "nothing observed off screen";
}

TEST_F(WyrlePeopleModelTest, AFailedInvitationListKeepsTheNewMembersAndTheOldInvitationsWithTheError)
{
    model.shown();
    answerLoad({peopleMember("u1", "owner")}, {peopleInvite("i1")});
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); }));

    model.refresh();
    memberCalls.calls.last().reply.finish({peopleMember("u1", "owner"), peopleMember("u2", "member")});
    inviteCalls.calls.last().reply.fail(peopleFailure(500));
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); }));
    EXPECT_EQ(model.members().size(), 2);
    EXPECT_EQ(model.invites().size(), 1);
    ASSERT_TRUE(model.errorMessage());

    model.refresh();
    // The invitations call is left unanswered on purpose: the loads can only end here if the
    // failed members call ends the wait for both.
    memberCalls.calls.last().reply.fail(peopleFailure(503));
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); })) << "the invitations are cancelled with it";
    EXPECT_EQ(model.members().size(), 2);

    model.refresh();
    answerLoad({}, {});
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); }));
    EXPECT_FALSE(model.errorMessage()) << "a load of both lists clears it";
}

TEST_F(WyrlePeopleModelTest, ASentInviteEmptiesTheFieldAndIsListedBeforeTheButtonReturns)
{
    model.shown();
    answerLoad({peopleMember("u1", "owner")}, {});
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); }));

    model.setInviteEmail(u8("   "));
    EXPECT_FALSE(model.canSendInvite());
    // The model itself turns down a blank address, so the rule doesn't depend on a disabled
    // button.
    model.sendInvite();
    EXPECT_TRUE(sends.calls.isEmpty());

    model.setInviteRole(u8("admin"));
    model.setInviteEmail(u8(" Ann@Example.com "));
    model.sendInvite();
    EXPECT_TRUE(model.isSendingInvite());
    EXPECT_FALSE(model.canSendInvite());
    ASSERT_EQ(sends.argsSent(), QStringList{u8("w1| Ann@Example.com |admin")}) << "the service trims and lower-cases";
    sends.calls.last().reply.finish(peopleInvite("ann"));
    // The first invitations call came from shown(), so the second is the reload that follows the
    // successful send.
    ASSERT_TRUE(test::pumpUntil([&] { return inviteCalls.calls.size() == 2; }));
    EXPECT_TRUE(model.inviteEmail().isEmpty());
    EXPECT_TRUE(model.isSendingInvite()) << "until the reload ends";
    answerLoad({peopleMember("u1", "owner")}, {peopleInvite("ann")});
    ASSERT_TRUE(test::pumpUntil([&] { return actionsDone(); }));
    EXPECT_FALSE(model.isSendingInvite());
    EXPECT_EQ(model.pendingInvites().size(), 1);
    // Only the address is cleared; the chosen role stays for the next invitation.
    EXPECT_EQ(model.inviteRole(), u8("admin"));
    EXPECT_EQ(memberCalls.argsSent().last(), u8("w1")) << "not forced: the send dropped the cached invitations";
    // One attempt is recorded, so the blank send above reported nothing.
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u8("intent people invite inline"), u8("result success")}));
}

TEST_F(WyrlePeopleModelTest, ARefusedSendKeepsTheAddressAndARevokeReloadsOrShowsTheRefusal)
{
    model.shown();
    answerLoad({}, {peopleInvite("i1")});
    ASSERT_TRUE(test::pumpUntil([&] { return loadsDone(); }));

    model.setInviteEmail(u8("ann@example.com"));
    model.sendInvite();
    sends.calls.last().reply.fail(peopleFailure(403));
    ASSERT_TRUE(test::pumpUntil([&] { return actionsDone(); }));
    EXPECT_EQ(model.inviteEmail(), u8("ann@example.com"));
    EXPECT_EQ(model.errorMessage(), u8("HTTP 403: Refused here"));
    EXPECT_FALSE(model.isSendingInvite());

    // A double press sends the revoke once: a second on its way would come
    // back refused after the first worked.
    model.revoke(model.pendingInvites().first());
    model.revoke(model.pendingInvites().first());
    EXPECT_EQ(revokes.argsSent(), QStringList{u8("w1|i1")}) << "no confirmation, no waiting, once";
    revokes.calls.first().reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return inviteCalls.calls.size() == 2; }));
    // The reload returns i1 as revoked beside a new i2, so one invitation is pending and first()
    // now means i2.
    answerLoad({}, {peopleInvite("i1", {}, u8("now")), peopleInvite("i2")});
    ASSERT_TRUE(test::pumpUntil([&] { return actionsDone(); }));
    EXPECT_EQ(model.pendingInvites().size(), 1);
    EXPECT_EQ(model.errorMessage(), std::nullopt) << "the reload after the revoke shows no failure";

    // A revoke the backend refuses shows why, and may be tried again.
    model.revoke(model.pendingInvites().first());
    revokes.calls.last().reply.fail(peopleFailure(404));
    ASSERT_TRUE(test::pumpUntil([&] { return actionsDone(); }));
    EXPECT_EQ(model.errorMessage(), u8("HTTP 404: Refused here"));
    model.revoke(model.pendingInvites().first());
    EXPECT_EQ(revokes.argsSent(), (QStringList{u8("w1|i1"), u8("w1|i2"), u8("w1|i2")}));
    revokes.calls.last().reply.finish();
    // Loads so far are the one from shown(), the one after i1 was revoked and this one. The
    // refused revoke started none, or the count would be higher.
    ASSERT_TRUE(test::pumpUntil([&] { return inviteCalls.calls.size() == 3; }));
    answerLoad({}, {});
    ASSERT_TRUE(test::pumpUntil([&] { return actionsDone(); }));
    // Four attempts, each an intent followed by its result: the double press counts once, status
    // 403 reads as permission_required and 404 as not_found.
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent people invite inline"), u8("result failure permission_required"),
            u8("intent people revoke_invite inline"), u8("result success"), u8("intent people revoke_invite inline"),
            u8("result failure not_found"), u8("intent people revoke_invite inline"), u8("result success")}));
}

TEST_F(WyrlePeopleModelTest, AnswersThatArriveAfterThePageWentWithItsAccountChangeNothingAndReloadNothing)
{
    // Held by pointer so the test can destroy it while its calls are under way. The fixture's own
    // model is never shown here, so the recorded calls all come from this page.
    auto page = std::make_unique<WyrlePeopleModel>(dependencies(), Wyrle{.id = u8("w2"), .name = u8("Shared")});
    page->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return !memberCalls.calls.isEmpty() && !inviteCalls.calls.isEmpty(); }));
    page->setInviteEmail(u8("ann@example.com"));
    page->sendInvite();
    page->revoke(peopleInvite("old"));
    ASSERT_TRUE(test::pumpUntil([&] { return !sends.calls.isEmpty() && !revokes.calls.isEmpty(); }));
    const qsizetype loadsBefore = memberCalls.calls.size() + inviteCalls.calls.size();

    // Signing out or switching takes the account's content, and the page, away.
    page.reset();
    // The recorders belong to the fixture and outlive the page, so all four replies can still be
    // finished after it is gone.
    answerLoad({peopleMember("theirs", "owner")}, {peopleInvite("theirs")});
    sends.calls.last().reply.finish(peopleInvite("ann"));
    revokes.calls.last().reply.finish();
    // There is no condition to wait for when nothing should happen, so the events are pumped once
    // to let a late reload show itself.
    test::pumpEvents();
    EXPECT_EQ(memberCalls.calls.size() + inviteCalls.calls.size(), loadsBefore) << "nothing reloads for the gone page";
}

} // namespace
} // namespace quorell
