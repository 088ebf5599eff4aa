/*
 * Drives the collaboration service against a fake backend and judges it by the requests that
 * arrive, the errors that come out, the analytics events and the membership notifications. Cached
 * lists are observed indirectly: a test reads once to fill the cache, does something, reads again
 * without force and looks at the route's call count. An unchanged count means the entry survived,
 * a higher one that it was stale or dropped. Account changes are played by assigning signedIn
 * while the service still belongs to the first user's session.
 */
#include "services/wyrles/WyrleCollaborationService.h"

#include "api/client/APIError.h"
#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadNotifications.h"
#include "services/wyrles/WyrleCollaborationError.h"
#include "services/wyrles/WyrleService.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/services/wyrles/WyrleCollaborationFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/support/TestText.h"
#include "tests/services/wyrles/WyrleListJson.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;

// Only the id and the wyrle vary. The address and the role stay the same whatever was sent, so
// what a test sent must be checked on the request, not on the reply.
QJsonObject peopleInviteJson(const QString &id, const QString &wyrleId)
{
    return QJsonObject{{u8("id"), id}, {u8("wyrle_id"), wyrleId}, {u8("invitee_email"), u8("ann@example.com")},
        {u8("role"), u8("member")}, {u8("invited_by"), u8("uid-1")}, {u8("expires_at"), u8("2026-02-01T00:00:00Z")},
        {u8("created_at"), u8("2026-01-01T00:00:00Z")}};
}

// Gives -1 both for no error and for an error that is not an HTTP one, so comparing with an
// expected status fails in either case.
int failedStatus(const std::optional<APIError> &error)
{
    const auto *http = error ? error->caseAs<apierror::HTTPError>() : nullptr;
    return http ? http->statusCode : -1;
}

// Runs the task to its end and catches only the service's own error type. Success gives nothing,
// while another exception passes through and fails the test.
std::optional<WyrleCollaborationError> collaborationErrorOf(QCoro::Task<WyrleInvite> task)
{
    try {
        test::runTask(std::move(task));
    } catch (const WyrleCollaborationError &error) {
        return error;
    }
    return std::nullopt;
}

class WyrleCollaborationTest : public test::WyrleCollaborationFixture
{
protected:
    // Asking for the same method and path again reaches the same route, so these helpers serve
    // both to set replies and to count calls.
    fake::Route &memberReads() { return backend.on("GET", "/api/v1/wyrles/{id}/members"); }
    fake::Route &inviteReads() { return backend.on("GET", "/api/v1/wyrles/{id}/invites"); }
    fake::Route &inviteSends() { return backend.on("POST", "/api/v1/wyrles/{id}/invites"); }
    fake::Route &inviteRevokes() { return backend.on("DELETE", "/api/v1/wyrles/{id}/invites/{invite}"); }
    fake::Route &accepts() { return backend.on("POST", "/api/v1/wyrles/invites/accept"); }
    fake::Route &wyrleLists() { return backend.on("GET", "/api/v1/wyrles"); }

    // Gives the three list routes lasting replies, the same for whichever wyrle is asked about. A
    // test that checks which wyrle was read must therefore look at the request's target.
    void serveLists()
    {
        memberReads().always(fake::Reply::json(
            QJsonDocument::fromJson(R"([{"user_id":"u2","role":"member","joined_at":"j"}])").array()));
        inviteReads().always(fake::Reply::json(QJsonArray{peopleInviteJson(u8("i1"), u8("w1"))}));
        wyrleLists().always(fake::Reply::json(test::wyrleListJson({u8("w1"), u8("w9")})));
    }

    // Needs at least one recorded request, since an empty list has no last element.
    const fake::Request &lastRequest() const { return backend.requests().last(); }
};

TEST_F(WyrleCollaborationTest, InvitationsStayFreshForFiveSecondsAndMembersForThirty)
{
    serveLists();
    test::runTask(collaboration->invites(u8("w1"), false));
    clock.advance(3s);
    EXPECT_EQ(test::runTask(collaboration->invites(u8("w1"), false)).size(), 1);
    EXPECT_EQ(inviteReads().calls(), 1) << "3 seconds apart: one request";
    // The cached answer at 3 seconds did not renew the entry: its age still counts from the
    // request, so at 6 seconds it is past the limit of five.
    clock.advance(3s);
    test::runTask(collaboration->invites(u8("w1"), false));
    EXPECT_EQ(inviteReads().calls(), 2) << "6 seconds after the first: stale";
    // The entry was loaded a moment ago and is fresh, so only the force flag explains the third
    // request.
    test::runTask(collaboration->invites(u8("w1"), true));
    EXPECT_EQ(inviteReads().calls(), 3) << "forced";

    // The slash in the id has to be encoded as %2F, or the path would gain a segment and name
    // something else.
    const QList<WyrleMember> members = test::runTask(collaboration->members(u8("w/1"), false));
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members.constFirst().userId, u8("u2"));
    EXPECT_EQ(lastRequest().target, "/api/v1/wyrles/w%2F1/members");
    EXPECT_EQ(lastRequest().header("X-Wyrle-Key"), key.toUtf8());
    clock.advance(29s);
    test::runTask(collaboration->members(u8("w/1"), false));
    EXPECT_EQ(memberReads().calls(), 1);
    test::runTask(collaboration->members(u8("w2"), false));
    EXPECT_EQ(memberReads().calls(), 2) << "another wyrle has its own entry";
    // 29 and 2 seconds make 31, just past the limit of thirty. As with invitations, the cached
    // read at 29 seconds did not restart the count.
    clock.advance(2s);
    test::runTask(collaboration->members(u8("w/1"), false));
    EXPECT_EQ(memberReads().calls(), 3) << "31 seconds old: stale";
}

TEST_F(WyrleCollaborationTest, ReadsAreAskedOnlyForTheSessionsUser)
{
    serveLists();
    test::runTask(collaboration->members(u8("w1"), false));
    EXPECT_EQ(lastRequest().header("Authorization"), "Bearer id-token-1");

    // Another account signed in before the session ended.
    signedIn = u8("uid-2");
    // Both reads are forced, so a cached list cannot answer in place of the refusal.
    for (auto error : {test::apiErrorOf(collaboration->members(u8("w1"), true)),
             test::apiErrorOf(collaboration->invites(u8("w1"), true))}) {
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->caseAs<apierror::NoAuthToken>());
    }
    // The one request is the first members read, sent while the session's own user was signed in.
    EXPECT_EQ(backend.requests().size(), 1) << "nothing sent as the other account";
}

TEST_F(WyrleCollaborationTest, BlankAddressSendsNothingAndAnAddressIsSentTrimmedInLowerCase)
{
    // Spaces, a line break and a tab count as blank once trimmed. The service refuses with its own
    // error before it sends anything, so this needs no route.
    const auto blank = collaborationErrorOf(collaboration->sendInvite(u8("w1"), u8(" \n\t "), u8("member")));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->message(), u8("Enter an email address."));
    EXPECT_EQ(blank->typeName(), u8("WyrleCollaborationService"));
    EXPECT_EQ(blank->errorCode(), 1);
    EXPECT_TRUE(backend.requests().isEmpty());

    serveLists();
    inviteSends().always(fake::Reply::json(peopleInviteJson(u8("i2"), u8("w1"))));
    // Fills the cache for two wyrles with two requests, so that the last step can tell whether
    // sending for w1 also drops w2's list.
    test::runTask(collaboration->invites(u8("w1"), false));
    test::runTask(collaboration->invites(u8("w2"), false));
    // The address is trimmed and put in lower case, but the role goes out as given: "Admin" keeps
    // its capital.
    const WyrleInvite created =
        test::runTask(collaboration->sendInvite(u8("w1"), u8("  Ann@Example.COM\n"), u8("Admin")));
    EXPECT_EQ(created.id, u8("i2"));
    EXPECT_EQ(lastRequest().target, "/api/v1/wyrles/w1/invites");
    EXPECT_EQ(QJsonDocument::fromJson(lastRequest().body).object(),
        test::object(R"({"invitee_email":"ann@example.com","role":"Admin"})"));
    EXPECT_TRUE(lastRequest().header("Idempotency-Key").isEmpty());
    const auto sentEvent = analyticsClient.last(u8("wyrle_invite_sent"));
    EXPECT_EQ(sentEvent[u8("invite_method")], AnalyticsValue(u8("email")));
    EXPECT_TRUE(sentEvent.parameters.contains(u8("session_id")));

    // Nothing was forced and the clock did not move, so the third request comes only from the
    // invitation just sent.
    test::runTask(collaboration->invites(u8("w2"), false));
    EXPECT_EQ(inviteReads().calls(), 3) << "every wyrle's invitations are read anew";
}

TEST_F(WyrleCollaborationTest, FailedWritesTouchNeitherCacheNorAnalytics)
{
    serveLists();
    inviteSends().always(fake::Reply::json(QJsonObject{{u8("detail"), u8("no")}}, 403));
    inviteRevokes().always(fake::Reply::json(QJsonObject{{u8("detail"), u8("gone")}}, 404));
    accepts().always(fake::Reply::json(QJsonObject{{u8("detail"), u8("expired")}}, 410));
    int membershipChanges = 0;
    QObject context;
    notifications.observe<WyrleMembershipDidChange>(&context,
        [&](const WyrleMembershipDidChange &) { ++membershipChanges; });
    // Both caches are filled before the failures. The counts of one at the end then show that
    // these entries outlived all three refused writes.
    test::runTask(collaboration->invites(u8("w1"), false));
    test::runTask(collaboration->members(u8("w1"), false));

    // Each route fails with its own status, so a mix-up between the three writes would show.
    EXPECT_EQ(failedStatus(test::apiErrorOf(collaboration->sendInvite(u8("w1"), u8("a@b.c"), u8("member")))), 403);
    EXPECT_EQ(failedStatus(test::apiErrorOf(collaboration->revokeInvite(u8("w1"), u8("i1")))), 404);
    EXPECT_EQ(failedStatus(test::apiErrorOf(collaboration->acceptInvite(u8("tok")))), 410);

    test::runTask(collaboration->invites(u8("w1"), false));
    test::runTask(collaboration->members(u8("w1"), false));
    EXPECT_EQ(inviteReads().calls(), 1);
    EXPECT_EQ(memberReads().calls(), 1);
    EXPECT_TRUE(analyticsClient.named(u8("wyrle_invite_sent")).isEmpty());
    EXPECT_TRUE(analyticsClient.named(u8("wyrle_invite_accepted")).isEmpty());
    EXPECT_EQ(membershipChanges, 0);
}

TEST_F(WyrleCollaborationTest, WritesGoForTheUserWhoAskedOrNotAtAll)
{
    inviteSends().always(fake::Reply::json(peopleInviteJson(u8("i2"), u8("w1"))));
    inviteRevokes().always(fake::Reply::empty(204));
    // The tasks are made while uid-1 is signed in and finished only after the switch. The user
    // must be settled at the call: looked up later, it would be uid-2 and the writes would go out
    // in the wrong name.
    auto sending = collaboration->sendInvite(u8("w1"), u8("a@b.c"), u8("member"));
    auto revoking = collaboration->revokeInvite(u8("w1"), u8("i1"));
    // Another account signs in before the requests go.
    signedIn = u8("uid-2");
    for (auto refused : {test::apiErrorOf(std::move(sending)), test::apiErrorOf(std::move(revoking))}) {
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->caseAs<apierror::NoAuthToken>());
    }
    // Holds whether or not a request got out before the switch; what it rules out is one carrying
    // another user's token.
    for (const fake::Request &request : backend.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1") << "neither went as uid-2";

    // With nobody signed in, the result is the same error as for a different user.
    signedIn.reset();
    const auto none = test::apiErrorOf(collaboration->sendInvite(u8("w1"), u8("a@b.c"), u8("member")));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->caseAs<apierror::NoAuthToken>());
}

TEST_F(WyrleCollaborationTest, RevokeDropsTheInvitationListsOnly)
{
    serveLists();
    inviteRevokes().always(fake::Reply::empty(204));
    test::runTask(collaboration->invites(u8("w1"), false));
    test::runTask(collaboration->members(u8("w1"), false));
    // The invitation id is encoded as well, so i/1 stays a single path segment.
    test::runTask(collaboration->revokeInvite(u8("w1"), u8("i/1")));
    EXPECT_EQ(lastRequest().target, "/api/v1/wyrles/w1/invites/i%2F1");
    EXPECT_TRUE(lastRequest().body.isEmpty());
    // Invitations are asked for a second time while the members still come from the cache, as
    // revoking an invitation changes no membership.
    test::runTask(collaboration->invites(u8("w1"), false));
    test::runTask(collaboration->members(u8("w1"), false));
    EXPECT_EQ(inviteReads().calls(), 2);
    EXPECT_EQ(memberReads().calls(), 1);
}

TEST_F(WyrleCollaborationTest, AcceptedInvitationDropsEveryListAndAnnouncesTheJoinedWyrle)
{
    serveLists();
    accepts().always(fake::Reply::json(peopleInviteJson(u8("i1"), u8("w9"))));
    QStringList joined;
    QObject context;
    notifications.observe<WyrleMembershipDidChange>(&context,
        [&](const WyrleMembershipDidChange &n) { joined.append(n.wyrleId); });
    // Fills the wyrle list's cache, which belongs to the other service, so that the end of the
    // test can show the acceptance reaching it too.
    test::runTask(wyrles->fetchWyrles(false));
    test::runTask(collaboration->invites(u8("w1"), false));
    test::runTask(collaboration->members(u8("w1"), false));

    const WyrleInvite accepted = test::runTask(collaboration->acceptInvite(u8("secret-token")));
    // The request carries only the token, so the joined wyrle is known from the reply alone.
    EXPECT_EQ(accepted.wyrleId, u8("w9"));
    EXPECT_EQ(QJsonDocument::fromJson(lastRequest().body).object(), test::object(R"({"token":"secret-token"})"));
    // One notification, with the id from the reply. Listeners learn from it which wyrle to show.
    EXPECT_EQ(joined, QStringList{u8("w9")});
    const auto acceptedEvents = analyticsClient.named(u8("wyrle_invite_accepted"));
    ASSERT_EQ(acceptedEvents.size(), 1);
    EXPECT_TRUE(acceptedEvents.constFirst().parameters.contains(u8("session_id")));

    // Each of the three counts goes from one to two. The lists of w1 are dropped as well, though
    // the joined wyrle is w9.
    test::runTask(wyrles->fetchWyrles(false));
    test::runTask(collaboration->invites(u8("w1"), false));
    test::runTask(collaboration->members(u8("w1"), false));
    EXPECT_EQ(wyrleLists().calls(), 2);
    EXPECT_EQ(inviteReads().calls(), 2);
    EXPECT_EQ(memberReads().calls(), 2);
}

} // namespace
} // namespace quorell
