// Which proposal a thread belongs to, over the real proposal store, API
// client and the demo backend on loopback: what the host shows while it asks
// and after, a failure and its retry, a card that leaves the store, and a
// lookup overtaken by another signed-in person.

#include "viewmodels/proposals/SharedProposalThreadHostModel.h"

#include "services/account/BackendUser.h"
#include "tests/services/proposals/SharedProposalDemoFixture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

using HostShownKind = SharedProposalThreadHostModel::Shown::Kind;

const QString hostStudio = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString hostPersonal = u8("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString hostProposalThread = u8("c1d2e3f4-0003-4a00-8000-000000000003");
// A thread with no proposal: its lookup is answered with null.
const QString hostPlainThread = u8("c1d2e3f4-0099-4a00-8000-000000000099");
// This has to be the id of the first proposal in the demo fixture, since hostDemoProposalReply()
// sends that entry and the tests expect the host to show this id.
const QString hostDemoProposal = u8("5d0e7f31-8a2b-4c6d-9e1f-3a5b7c9d0e41");
const QString hostDemoUser = u8("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");
// The pattern is for registering replies. The requests themselves are recorded with the real ids
// filled in.
const QByteArray hostByThreadRoute = "/api/v1/wyrles/{wyrle_id}/proposals/by-thread/{thread_id}";

class SharedProposalThreadHostModelTest : public SharedProposalDemoFixture
{
protected:
    // The host goes first, so that the replies released next reach no model. The gates are then
    // opened for lookups still waiting, and the passes let those replies run their course before
    // the base fixture takes the rest down.
    void TearDown() override
    {
        model.reset();
        // Gates that a test has already released are in this list too, so they are released a
        // second time here. std::as_const keeps the loop from detaching the list.
        for (const std::shared_ptr<fake::Gate> &gate : std::as_const(gates))
            gate->release(fake::Reply::text("null", "application/json"));
        runLoopPasses(4);
        SharedProposalDemoFixture::TearDown();
    }

    // The type also picks the wyrle's id, so the two agree. A further call destroys the earlier
    // host, and references to it with it.
    SharedProposalThreadHostModel &makeModel(const QString &threadId, WyrleType type = WyrleType::shared)
    {
        Thread thread;
        thread.id = threadId;
        Wyrle wyrle;
        wyrle.id = type == WyrleType::shared ? hostStudio : hostPersonal;
        wyrle.wyrleType = type;
        model = std::make_unique<SharedProposalThreadHostModel>(
            SharedProposalThreadHostModel::Dependencies{
                .store = *store,
                .announcer = announcer,
                .backendUser = backendUser,
            },
            thread, wyrle);
        return *model;
    }

    // Collects the lookups the backend received, with their full targets. Reads of the card itself
    // go to another path and are left out.
    QList<QByteArray> lookupTargets() const
    {
        QList<QByteArray> sent;
        for (const fake::Request &request : backend.requests()) {
            if (request.method == "GET" && request.target.contains("/proposals/by-thread/"))
                sent.append(request.target);
        }
        return sent;
    }
    qsizetype lookupsSent() const { return lookupTargets().size(); }

    // Runs the loop until the host shows this kind and gives back whether it got there, so callers
    // assert on the result.
    bool showsKind(HostShownKind kind) const
    {
        return runLoopUntil([&] { return model->shownContent().kind == kind; });
    }

    static fake::Reply hostDemoProposalReply()
    {
        return fake::Reply::json(fake::fixture(QStringLiteral("demo/shared_proposals.json")).array()[0].toObject());
    }

    // Keeps the gate in the list as well as returning it, so TearDown() can open it if a test
    // stops before its own release.
    std::shared_ptr<fake::Gate> holdLookup()
    {
        gates.append(backend.on("GET", hostByThreadRoute).hold());
        return gates.last();
    }

    // The person's backend id in the content's session.
    BackendUser backendUser{User{.id = hostDemoUser}};
    RecordingAnnouncer announcer;
    std::unique_ptr<SharedProposalThreadHostModel> model;
    QList<std::shared_ptr<fake::Gate>> gates;
};

} // namespace

TEST_F(SharedProposalThreadHostModelTest, APersonalWyrlesThreadShowsItsConversationAtOnceWithoutALookup)
{
    // This is the thread that has a proposal in the shared wyrle, so the conversation shown here
    // comes from the wyrle's type and not from a lookup that would have found nothing.
    SharedProposalThreadHostModel &host = makeModel(hostProposalThread, WyrleType::personal);
    EXPECT_EQ(host.shownContent().kind, HostShownKind::conversation);
    host.shown();
    runLoopPasses(4);
    EXPECT_EQ(host.shownContent().kind, HostShownKind::conversation);
    EXPECT_EQ(lookupsSent(), 0);
    // No lookup ran, so there is no key it could have been resolved for.
    EXPECT_EQ(host.resolvedKey(), std::nullopt);
}

TEST_F(SharedProposalThreadHostModelTest, ASharedThreadShowsProgressUntilItsLookupThenTheCardOrTheConversation)
{
    const struct
    {
        QString thread;
        SharedProposalThreadHostModel::Shown found;
    } cases[] = {
        {hostProposalThread, {.kind = HostShownKind::card, .proposalId = hostDemoProposal}},
        {hostPlainThread, {.kind = HostShownKind::conversation}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.thread.toStdString());
        SharedProposalThreadHostModel &host = makeModel(c.thread);
        EXPECT_EQ(host.shownContent().kind, HostShownKind::progress) << "before the lookup starts";
        // The route's count carries on from the first case to the second, so the check at the end
        // is made against this value.
        const int callsBefore = backend.on("GET", hostByThreadRoute).calls();
        const std::shared_ptr<fake::Gate> gate = holdLookup();
        host.shown();
        ASSERT_TRUE(runLoopUntil([&] { return gate->hasArrived(); }));
        EXPECT_EQ(gate->request().target,
            "/api/v1/wyrles/" + hostStudio.toUtf8() + "/proposals/by-thread/" + c.thread.toUtf8());
        EXPECT_EQ(host.shownContent().kind, HostShownKind::progress);
        // A JSON null is a successful answer meaning that the thread has no proposal. It leads to
        // the conversation and not to the failure.
        gate->release(c.found.kind == HostShownKind::card ? hostDemoProposalReply()
                                                          : fake::Reply::text("null", "application/json"));
        ASSERT_TRUE(showsKind(c.found.kind));
        EXPECT_EQ(host.shownContent(), c.found);
        // The key is made of the person, the wyrle and the thread, joined with slashes. A change
        // in one of these makes the earlier answer count for nothing.
        EXPECT_EQ(host.resolvedKey(), hostDemoUser + u'/' + hostStudio + u'/' + c.thread);
        EXPECT_EQ(host.proposalId(),
            c.found.kind == HostShownKind::card ? std::optional(hostDemoProposal) : std::nullopt);
        // The key is already resolved, so showing the host again starts no lookup.
        host.shown();
        runLoopPasses(2);
        EXPECT_EQ(backend.on("GET", hostByThreadRoute).calls(), callsBefore + 1) << "shown again, it asks no more";
    }
}

TEST_F(SharedProposalThreadHostModelTest, AFailedLookupIsShownAndAnnouncedAndTryAgainAsksAfreshUnderTheSameKey)
{
    backend.on("GET", hostByThreadRoute).once(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503));
    SharedProposalThreadHostModel &host = makeModel(hostProposalThread);
    host.shown();
    ASSERT_TRUE(showsKind(HostShownKind::failure));
    EXPECT_EQ(host.shownContent().message, u8("Couldn't open this thread."));
    // A failed lookup resolves its key too. Trying again therefore can't rely on the key having
    // changed; it has a counter of its own, which reads 1 after the first retry.
    EXPECT_EQ(host.resolvedKey(), host.lookupKey());
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't open this thread. Try again.")});

    // The route is held before the retry, so that progress can be seen before an answer replaces
    // it.
    const std::shared_ptr<fake::Gate> gate = holdLookup();
    host.retryLookup();
    EXPECT_EQ(host.retry(), 1);
    EXPECT_EQ(host.shownContent().kind, HostShownKind::progress) << "at once, on a retry too";
    ASSERT_TRUE(runLoopUntil([&] { return gate->hasArrived(); }));
    gate->release(hostDemoProposalReply());
    ASSERT_TRUE(showsKind(HostShownKind::card));
    EXPECT_FALSE(host.lookupFailed());
    EXPECT_EQ(lookupTargets(), QList<QByteArray>(2, gate->request().target)) << "the same lookup, asked again";
    // The one announcement is the failure's. The retry that succeeded added none.
    EXPECT_EQ(announcer.texts().size(), 1);
}

TEST_F(SharedProposalThreadHostModelTest, WithNobodySignedInTheStoreRefusesAndTheFailureShows)
{
    // Both sources of identity are cleared, the backend's record and the signed-in account. The
    // person's part of the key is then empty, which is why it begins with a slash.
    backendUser.set(std::nullopt);
    signedIn.reset();
    SharedProposalThreadHostModel &host = makeModel(hostProposalThread);
    EXPECT_TRUE(host.lookupKey().startsWith(u'/'));
    host.shown();
    ASSERT_TRUE(showsKind(HostShownKind::failure));
    EXPECT_EQ(host.shownContent().message, u8("Couldn't open this thread."));
    // The refusal comes before the network: no lookup reached the backend.
    EXPECT_EQ(lookupsSent(), 0);
}

TEST_F(SharedProposalThreadHostModelTest, AFoundCardThatLeavesTheStoreIsGoneUntilALookupSaysOtherwise)
{
    SharedProposalThreadHostModel &host = makeModel(hostProposalThread);
    host.shown();
    ASSERT_TRUE(showsKind(HostShownKind::card));

    // A refusal of the card takes it out of the store: Gone, without a lookup.
    backend.on("GET", "/api/v1/proposals/{proposal_id}")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("gone")}}, 404));
    runTask(store->refreshCard(hostDemoProposal));
    // The message is about the proposal and not about opening the thread, and it shows as soon as
    // the refresh ends. The lookup count stays at 1, so the host learned of it from the store.
    EXPECT_EQ(host.shownContent(),
        (SharedProposalThreadHostModel::Shown{.kind = HostShownKind::failure,
            .message = u8("This proposal isn't available to you anymore.")}));
    EXPECT_EQ(lookupsSent(), 1);

    // A failed lookup keeps the proposal found before; its failure shows over Gone.
    backend.on("GET", hostByThreadRoute).once(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503));
    host.retryLookup();
    // Waiting for the failure kind would prove nothing here, because the missing card already
    // shows as a failure. The resolved key tells that the new lookup has ended.
    ASSERT_TRUE(runLoopUntil([&] { return host.resolvedKey() == host.lookupKey(); }));
    EXPECT_EQ(host.proposalId(), hostDemoProposal);
    EXPECT_EQ(host.shownContent().message, u8("Couldn't open this thread."));

    // The thread has no proposal any more: its conversation shows.
    backend.on("GET", hostByThreadRoute).once(fake::Reply::text("null", "application/json"));
    host.retryLookup();
    ASSERT_TRUE(showsKind(HostShownKind::conversation));
    // A null answer clears the found proposal, whereas the failed lookup above left it in place.
    EXPECT_EQ(host.proposalId(), std::nullopt);
}

TEST_F(SharedProposalThreadHostModelTest, TheUserRecordArrivingLateStartsTheLookupForThePerson)
{
    backendUser.set(std::nullopt);
    SharedProposalThreadHostModel &host = makeModel(hostProposalThread);
    host.shown();
    ASSERT_TRUE(runLoopUntil([&] { return host.resolvedKey() == host.lookupKey(); }));
    // The first lookup ran under a key without a person. How many requests that took is left open,
    // so the count is taken here and the late record has to add exactly one.
    const qsizetype before = lookupsSent();

    // The new record changes the key, and that alone starts the next lookup; shown() isn't called
    // again.
    backendUser.set(User{.id = hostDemoUser});
    ASSERT_TRUE(runLoopUntil(
        [&] { return host.resolvedKey() == hostDemoUser + u'/' + hostStudio + u'/' + hostProposalThread; }));
    EXPECT_EQ(host.shownContent().kind, HostShownKind::card);
    EXPECT_EQ(lookupsSent(), before + 1);
}

TEST_F(SharedProposalThreadHostModelTest, AnotherPersonSigningInMidLookupDropsItsResult)
{
    SharedProposalThreadHostModel &host = makeModel(hostProposalThread);
    const std::shared_ptr<fake::Gate> first = holdLookup();
    host.shown();
    ASSERT_TRUE(runLoopUntil([&] { return first->hasArrived(); }));
    // The key follows the current person, so it is copied before the switch, to be compared with
    // the one resolved afterwards.
    const QString firstKey = host.lookupKey();

    // Someone without a session here: their own lookup fails at the client.
    signedIn = u8("uid-2");
    backendUser.set(User{.id = u8("someone-else")});
    // The first person's answer arrives after the switch and does contain a proposal. The host has
    // to drop it, because it belongs to a key that is no longer current.
    first->release(hostDemoProposalReply());
    ASSERT_TRUE(showsKind(HostShownKind::failure));
    EXPECT_EQ(host.resolvedKey(), u8("someone-else/") + hostStudio + u'/' + hostProposalThread);
    EXPECT_NE(host.resolvedKey(), firstKey);
    EXPECT_EQ(host.proposalId(), std::nullopt) << "the first person's proposal never reached the host";
    // The announcement belongs to the second person's failed lookup. The dropped one ends in
    // silence.
    EXPECT_EQ(announcer.texts().size(), 1);
}
