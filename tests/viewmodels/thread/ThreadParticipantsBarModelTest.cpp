/*
 * Checks the people bar of a thread, first its static rules on hand-built lists and then the whole
 * model against a fake backend. The model reads and writes the participant list through the
 * callbacks from dependencies(), so the tests look at hostList to see what it did. Its loads and
 * adds run as asynchronous tasks, so a test pumps events until the expected state is there. Where
 * nothing may change, it first makes sure the answer was given and then pumps once more before
 * checking.
 */
#include "viewmodels/thread/ThreadParticipantsBarModel.h"

#include "tests/support/Async.h"
#include "tests/viewmodels/thread/ThreadParticipantsFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::ThreadParticipantsFixture;
using test::member;
using test::participant;
using test::participantJson;

// The user ids, space-separated.
template <typename Person>
QString userIdsOf(const QList<Person> &people)
{
    // Joining keeps order and duplicates visible, so a single string comparison checks both.
    QStringList ids;
    for (const Person &person : people)
        ids.append(person.userId);
    return ids.join(QLatin1Char(' '));
}

TEST(ThreadParticipantsRules, AddableMembersLeaveOutTheUserAndEveryParticipantIgnoringCase)
{
    // A call through a function pointer has no default arguments, so the third one must be given;
    // the members here get an empty role instead of "member".
    const auto m = &test::member;
    const QList<WyrleMember> members{m(QStringLiteral("Me"), QStringLiteral("Me"), {}),
        m(QStringLiteral("ann"), QStringLiteral("Ann"), {}), m(QStringLiteral("BOB"), QStringLiteral("Bob"), {}),
        m(QStringLiteral("cy"), QStringLiteral("Cy"), {})};
    const struct
    {
        const char *name;
        std::optional<QString> currentUserId;
        const char *participantIds;
        const char *expected;
    } cases[] = {
        {"no user id offers everybody", std::nullopt, "", "Me ann BOB cy"},
        {"an empty user id offers everybody", QString(), "", "Me ann BOB cy"},
        {"the user in another case is left out", QStringLiteral("me"), "", "ann BOB cy"},
        {"participants in another case are left out", QStringLiteral("me"), "bob ANN", "cy"},
        {"everybody in already", QStringLiteral("me"), "ann bob cy", ""},
        {"a participant who is no member changes nothing", QStringLiteral("me"), "zed", "ann BOB cy"},
    };
    // With user "me" and participants "bob ANN", the members Me, ann and BOB drop out and cy is
    // left. What remains keeps the order and the spelling of the member list.
    for (const auto &c : cases) {
        QList<ThreadParticipant> participants;
        // Skipping empty parts makes "" mean no participants; otherwise it would add one
        // participant with an empty id.
        for (const QString &id : QString::fromUtf8(c.participantIds).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            participants.append(participant(id));
        EXPECT_EQ(userIdsOf(ThreadParticipantsBarModel::addableMembers(members, c.currentUserId, participants)),
            QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST(ThreadParticipantsRules, RoleLabelIgnoresCaseAndCallsAnythingElseMember)
{
    const struct
    {
        const char *role;
        const char *label;
    } cases[] = {{"owner", "Owner"}, {"OwNeR", "Owner"}, {"ADMIN", "Admin"}, {"admin", "Admin"}, {"member", "Member"},
        {"guest", "Member"}, {"", "Member"}, {" owner", "Member"}};
    // The last row, " owner", shows that the role is compared without trimming: one leading blank
    // already makes it a plain member.
    for (const auto &c : cases)
        EXPECT_EQ(ThreadParticipantsBarModel::roleLabel(QString::fromUtf8(c.role)), QString::fromUtf8(c.label))
            << c.role;
}

TEST(ThreadParticipantsRules, ParticipantNameFallsBackToItsOwnNameThenEmailThenMember)
{
    // The member id differs from the participant's "ann-1" only in case, so the first row passes
    // only if the lookup ignores case and the member's name wins over the participant's own
    // "Server Ann".
    const QList<WyrleMember> members{member(QStringLiteral("Ann-1"), QStringLiteral("Ann"))};
    const auto p = &test::participant;
    // An empty string has to count as missing: the third row has an empty name and goes on to the
    // email, the last has an empty email and ends at "Member".
    const struct
    {
        ThreadParticipant participant;
        const char *name;
    } cases[] = {
        {p(QStringLiteral("ann-1"), QStringLiteral("Server Ann"), std::nullopt), "Ann"},
        {p(QStringLiteral("x"), QStringLiteral("Xavier"), QStringLiteral("x@example.com")), "Xavier"},
        {p(QStringLiteral("x"), QString(), QStringLiteral("x@example.com")), "x@example.com"},
        {p(QStringLiteral("x"), std::nullopt, QString()), "Member"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.participant.displayName(members), QString::fromUtf8(c.name)) << c.name;
}

TEST(ThreadParticipantsRules, AnAddedParticipantJoinsOnceAtTheEnd)
{
    const auto p = &test::participant;
    const QList<ThreadParticipant> list{p(QStringLiteral("a"), {}, {}), p(QStringLiteral("b"), {}, {})};
    // Each call starts again from the same constant list "a b", so no result builds on the one
    // before.
    EXPECT_EQ(userIdsOf(ThreadParticipantsBarModel::didAddParticipant(list, p(QStringLiteral("c"), {}, {}))),
        QStringLiteral("a b c"));
    EXPECT_EQ(userIdsOf(ThreadParticipantsBarModel::didAddParticipant(list, p(QStringLiteral("b"), {}, {}))),
        QStringLiteral("a b"));
    // Only an exact id counts as present here, as the server spells ids one way.
    EXPECT_EQ(userIdsOf(ThreadParticipantsBarModel::didAddParticipant(list, p(QStringLiteral("B"), {}, {}))),
        QStringLiteral("a b B"));
}

// Adds a bar model to the fixture. Of its three members uid-1 is the current user, so with an
// empty host list the addable ones are u2 and u3.
class ThreadParticipantsBarModelTest : public ThreadParticipantsFixture
{
protected:
    void TearDown() override
    {
        // The model is built on the thread service, which the base TearDown destroys. Left to the
        // destructor of this class, the model would outlive that service.
        model.reset();
        ThreadParticipantsFixture::TearDown();
    }

    // Replaces any earlier model. The returned reference is valid only until the model is reset or
    // made again.
    ThreadParticipantsBarModel &makeModel(const QString &threadId = QStringLiteral("t1"))
    {
        model = std::make_unique<ThreadParticipantsBarModel>(dependencies(),
            ThreadParticipantsBarModel::Fields{.threadId = threadId,
                .members = {member(QStringLiteral("uid-1"), QStringLiteral("Me")),
                    member(QStringLiteral("u2"), QStringLiteral("Two")),
                    member(QStringLiteral("u3"), QStringLiteral("Three"))},
                .currentUserId = QStringLiteral("uid-1")});
        return *model;
    }

    std::unique_ptr<ThreadParticipantsBarModel> model;
};

TEST_F(ThreadParticipantsBarModelTest, ALoadReplacesTheListAndAFailedOneKeepsIt)
{
    // The list starts with an entry the backend never returns, so both a wrongly cleared list and
    // a replaced one can be told from an untouched one.
    hostList = {participant(QStringLiteral("old"))};
    // The two replies are used up in order: the first load fails with 400, the second returns u2.
    lists().once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 400));
    lists().once(fake::Reply::json(QJsonArray{participantJson(QStringLiteral("u2"))}));
    auto &bar = makeModel();

    bar.loadParticipants();
    // Joins the bar's request, so the bar has its answer once this ends.
    EXPECT_ANY_THROW(test::runTask(threads->listParticipants(QStringLiteral("t1"), false)));
    // A single request for two callers proves that the call above joined the bar's load and did
    // not use up the second reply.
    EXPECT_EQ(lists().calls(), 1);
    test::pumpEvents();
    EXPECT_EQ(userIdsOf(hostList), QStringLiteral("old"));

    bar.loadParticipants();
    ASSERT_TRUE(test::pumpUntil([&] { return userIdsOf(hostList) == QStringLiteral("u2"); }));
    // u2 is now a participant and uid-1 is the user, which leaves u3.
    EXPECT_EQ(userIdsOf(bar.addableMembers()), QStringLiteral("u3"));
}

TEST_F(ThreadParticipantsBarModelTest, AChangedThreadCancelsTheEarlierLoad)
{
    // The hold takes the first request, and later ones get the answer set below. That answer uses
    // the thread id from the path as the user id, so the host list shows which thread's answer was
    // written last.
    auto held = lists().hold();
    lists().always([](const fake::Request &request) {
        return fake::Reply::json(QJsonArray{participantJson(request.pathParams.value(QStringLiteral("id")))});
    });
    auto &bar = makeModel(QStringLiteral("first"));
    bar.loadParticipants();
    // The first load must be under way before the thread changes, or there would be no late answer
    // to drop.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    // Setting another thread id starts the new load by itself; the test doesn't call
    // loadParticipants again.
    bar.setThreadId(QStringLiteral("second"));
    ASSERT_TRUE(test::pumpUntil([&] { return userIdsOf(hostList) == QStringLiteral("second"); }));
    held->release(fake::Reply::json(QJsonArray{participantJson(QStringLiteral("first"))}));
    test::pumpEvents();
    EXPECT_EQ(userIdsOf(hostList), QStringLiteral("second")) << "the first thread's late answer is dropped";
}

TEST_F(ThreadParticipantsBarModelTest, AddsAppendEachUserOnceAndCloseTheSheetOnlyOnSuccess)
{
    // Adding u3 fails with 400, while any other user is echoed back as the new participant.
    adds().always([](const fake::Request &request) {
        const QString userId = request.json().object().value(QStringLiteral("user_id")).toString();
        return userId == QStringLiteral("u3")
            ? fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 400)
            : fake::Reply::json(participantJson(userId));
    });
    auto &bar = makeModel();
    bar.setShowAddSheet(true);

    bar.addParticipant(member(QStringLiteral("u3"), QStringLiteral("Three")));
    ASSERT_TRUE(test::pumpUntil([&] { return adds().calls() == 1; }));
    // The call count only shows that the request has arrived; this pump gives the bar its turn to
    // handle the refusal.
    test::pumpEvents();
    EXPECT_TRUE(bar.showAddSheet()) << "a failed add keeps the sheet open";
    EXPECT_TRUE(hostList.isEmpty());
    EXPECT_EQ(userIdsOf(bar.addableMembers()), QStringLiteral("u2 u3"));

    // Two quick uses of one row: two requests, one chip.
    bar.addParticipant(member(QStringLiteral("u2"), QStringLiteral("Two")));
    bar.addParticipant(member(QStringLiteral("u2"), QStringLiteral("Two")));
    // Three counts the refused u3 and both requests for u2.
    ASSERT_TRUE(test::pumpUntil([&] { return adds().calls() == 3; }));
    ASSERT_TRUE(test::pumpUntil([&] { return !bar.showAddSheet(); }));
    // The sheet may close on the first success, so the second answer gets time to arrive before
    // the list is checked for a duplicate.
    test::pumpEvents();
    EXPECT_EQ(userIdsOf(hostList), QStringLiteral("u2"));
    EXPECT_EQ(userIdsOf(bar.addableMembers()), QStringLiteral("u3"));
}

TEST_F(ThreadParticipantsBarModelTest, AnAnswerAfterTheModelIsGoneTouchesNothing)
{
    auto held = adds().hold();
    auto &bar = makeModel();
    bar.addParticipant(member(QStringLiteral("u2"), QStringLiteral("Two")));
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // From here on the reference bar dangles, so only hostList may be read. The callbacks write to
    // the fixture, which is still alive, so a late write would show there.
    model.reset();
    held->release(fake::Reply::json(participantJson(QStringLiteral("u2"))));
    test::pumpEvents();
    EXPECT_TRUE(hostList.isEmpty());
}

} // namespace
} // namespace quorell
