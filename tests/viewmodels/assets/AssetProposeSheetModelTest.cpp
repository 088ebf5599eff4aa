/*
 * Tests the sheet that offers an asset as a new proposal in a thread or as the next version of an
 * existing one. The load asks for three lists at once, and the tests answer them through the
 * fixture before choosing where to send. Sending is then checked by the recorded request, the
 * announcement, the change notice and the sent signal. Requests stay open until answered, so a
 * second tap, a retry or the end of the session can be placed exactly while one is running.
 */
#include "viewmodels/assets/AssetProposeSheetModel.h"

#include "services/analytics/AnalyticsService.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/FakeClock.h"
#include "tests/viewmodels/assets/AssetProposalTestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::openAssetProposal;

// Delivers queued events by hand, in several passes because one event may queue another. It is
// called after an answer and before the expectations that depend on it.
void settleProposeSheet()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// A title of nullopt makes a thread that has no name.
Thread proposeSheetThread(const QString &id, std::optional<QString> title)
{
    Thread thread;
    thread.id = id;
    thread.title = std::move(title);
    return thread;
}

class AssetProposeSheetModelTest : public ::testing::Test
{
protected:
    ~AssetProposeSheetModelTest() override
    {
        // Destroying the model before failing its calls keeps those failures from reaching it;
        // settling then lets the woken tasks end while the fixture's other members are alive.
        model.reset();
        calls.failWaiting();
        settleProposeSheet();
    }

    // Makes a new sheet for "asset-9" and drops any earlier one, while calls, spoken and sentCount
    // carry over. A test that makes two sheets therefore counts on from the first. Passing nullopt
    // makes an asset outside a wyrle.
    AssetProposeSheetModel &make(std::optional<QString> wyrleId = u"w-team"_qs)
    {
        Asset asset;
        asset.id = u"asset-9"_qs;
        asset.wyrleId = std::move(wyrleId);
        asset.title = u"Launch plan"_qs;
        // The attempt is already running when the sheet receives it, so the sheet's first send has
        // one to end.
        const FeatureAttempt attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsSendTo,
            AnalyticsEntryPoint::inlineContent, std::nullopt);
        model = std::make_unique<AssetProposeSheetModel>(AssetProposeSheetRequest{.asset = asset, .attempt = attempt},
            AssetProposeSheetModel::Dependencies{
                .operations = calls.operations(),
                .analytics = analytics.service,
                .account = AccountHandle(u"uid"_qs, accountLife->token()),
                .announce = [this](const QString &text) { spoken.append(text); },
            });
        // The signal is counted rather than flagged, so a sheet that closed twice would show. The
        // connection ends with the model.
        QObject::connect(model.get(), &AssetProposeSheetModel::sent, [this] { ++sentCount; });
        return *model;
    }

    // The three lists of the load, answered in the order given.
    void answerLoad(const QList<AssetProposalThread> &listed, const QList<Thread> &threads,
        const QList<AssetProposal> &proposals)
    {
        // All three calls are looked up before the loop needs to run, so load() must have sent the
        // three requests itself, without waiting for one list before asking for the next.
        calls.proposalThreads.calls.last().reply.finish(listed);
        calls.threads.calls.last().reply.finish(threads);
        calls.proposals.calls.last().reply.finish(proposals);
        settleProposeSheet();
    }

    // A sheet showing thread "t-1" (with Ben) and "t-2".
    AssetProposeSheetModel &loadedWithTwoThreads()
    {
        // Loads through the real path, so the sheet knows both threads before a test proposes in
        // one. No proposals are listed.
        make().load();
        answerLoad({{.threadId = u"t-1"_qs, .people = {u"Ben"_qs}}, {.threadId = u"t-2"_qs, .people = {}}},
            {proposeSheetThread(u"t-1"_qs, u"Launch"_qs), proposeSheetThread(u"t-2"_qs, std::nullopt)}, {});
        return *model;
    }

    test::FakeClock clock;
    test::RecordedAnalytics analytics{clock};
    test::ScriptedAssetProposalOperations calls;
    // The session the sheet is made in; make() begins a new one.
    std::unique_ptr<CancellationSource> accountLife = std::make_unique<CancellationSource>();
    QStringList spoken;
    // Goes up once for a sent signal; zero means the sheet was never told to close.
    int sentCount = 0;
    std::unique_ptr<AssetProposeSheetModel> model;
};

TEST_F(AssetProposeSheetModelTest, AnAssetOutsideAWyrleAsksNothing)
{
    // Without a wyrle there is nothing to list, so the load has to end by itself: no reply will
    // come to end it.
    make(std::nullopt).load();
    settleProposeSheet();
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(calls.proposalThreads.calls.isEmpty());
    EXPECT_TRUE(calls.threads.calls.isEmpty());
    EXPECT_TRUE(model->threads().isEmpty());
}

TEST_F(AssetProposeSheetModelTest, OffersOnlyThreadsBothListsNameAndProposalsItCanExtend)
{
    make();
    EXPECT_TRUE(model->isLoading()) << "loading from the start";
    model->load();
    EXPECT_EQ(calls.threads.argsSent(), QStringList{u"w-team"_qs});
    // Can be extended, and its current asset "asset-3" is not the one being offered, so it is the
    // one proposal expected to remain.
    AssetProposal extendable = openAssetProposal({.canAddVersion = true});
    AssetProposal ownAsset = extendable;
    ownAsset.id = u"p-own"_qs;
    // The asset on offer is already this proposal's current one, so adding it as a version would
    // change nothing.
    ownAsset.currentAssetId = u"asset-9"_qs;
    AssetProposal closed = openAssetProposal({.canAddVersion = false});
    closed.id = u"p-closed"_qs;
    // "t-archived" is missing from the thread list and "t-unlisted" from the proposal threads,
    // which leaves "t-listed". That one is named twice, and the first entry wins: its people are
    // Ben and Cleo, and "Twice" must not appear.
    answerLoad({{.threadId = u"t-listed"_qs, .people = {u"Ben"_qs, u"Cleo"_qs}},
                   {.threadId = u"t-archived"_qs, .people = {}}, {.threadId = u"t-listed"_qs, .people = {u"Twice"_qs}}},
        {proposeSheetThread(u"t-unlisted"_qs, u"Not for proposals"_qs),
            proposeSheetThread(u"t-listed"_qs, u"Plans"_qs)},
        {closed, extendable, ownAsset});
    EXPECT_FALSE(model->isLoading());
    ASSERT_EQ(model->threads().size(), 1);
    EXPECT_EQ(model->threads()[0].thread.id, u"t-listed"_qs);
    EXPECT_EQ(model->threads()[0].people, (QStringList{u"Ben"_qs, u"Cleo"_qs}));
    ASSERT_EQ(model->versionsOf().size(), 1);
    EXPECT_EQ(model->versionsOf()[0].id, u"p-1"_qs);
    EXPECT_EQ(AssetProposeSheetModel::peopleLine({}), u"With "_qs);
    EXPECT_EQ(AssetProposeSheetModel::versionLine(extendable),
        u"Now version 3 \u00b7 "_qs + *extendable.approvalsLine());
}

TEST_F(AssetProposeSheetModelTest, AFailedListEndsTheLoadAndTryAgainShowsTheChoices)
{
    make().load();
    // One failure is enough to end the load; the other two lists are still unanswered at this
    // point.
    calls.proposalThreads.calls[0].reply.fail(test::assetProposalRefusal(500, std::nullopt));
    settleProposeSheet();
    EXPECT_TRUE(model->loadFailed());
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->errorMessage(), AssetProposeSheetModel::loadFailedText);

    model->retry();
    settleProposeSheet();
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    // The retry sent its own requests, and answerLoad() takes the latest of each list, not those
    // of the failed try.
    answerLoad({{.threadId = u"t-1"_qs, .people = {}}}, {proposeSheetThread(u"t-1"_qs, std::nullopt)}, {});
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(model->threads().size(), 1);
}

TEST_F(AssetProposeSheetModelTest, AFailedProposalListAfterTheThreadsStillFailsTheLoad)
{
    make().load();
    // The two thread lists arrive and settle first, so the failure comes when part of the result
    // is already in place. The load must still count as failed as a whole.
    calls.proposalThreads.calls[0].reply.finish({{.threadId = u"t-1"_qs, .people = {}}});
    calls.threads.calls[0].reply.finish({proposeSheetThread(u"t-1"_qs, std::nullopt)});
    settleProposeSheet();
    calls.proposals.calls[0].reply.fail(test::assetProposalRefusal(403, u"No"_qs));
    settleProposeSheet();
    EXPECT_TRUE(model->loadFailed());
    EXPECT_EQ(model->threads().size(), 1) << "kept, though not shown while the load failed";
}

TEST_F(AssetProposeSheetModelTest, ACancelledLoadShowsNothing)
{
    make().load();
    // The card's view going away isn't an error, so the cancelled requests must not turn into a
    // failure message.
    model->cancelLoad();
    settleProposeSheet();
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(AssetProposeSheetModelTest, ARetryInTheSameThreadKeepsItsKeyAndAnotherThreadGetsItsOwn)
{
    loadedWithTwoThreads().proposeIn(u"t-1"_qs);
    EXPECT_TRUE(model->isSending());
    // Refused because isSending() turned true within the first call, before the loop ran.
    // Otherwise a double tap would send two requests.
    model->proposeIn(u"t-1"_qs); // a second tap while the first runs
    settleProposeSheet();
    ASSERT_EQ(calls.proposes.calls.size(), 1);
    const QString first = calls.proposes.calls[0].args;
    // The '#' and '/' tie the match to the key's place in the recorded arguments, and the pattern
    // accepts upper-case hex digits alone.
    const QRegularExpression upperUuid(u"#[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}/"_qs);
    EXPECT_TRUE(upperUuid.match(first).hasMatch()) << first.toStdString();

    // The 500 brings "oops", yet the general line is shown. Below, the 422's sentence is shown as
    // it is, so the status decides whether the server's words reach the user.
    calls.proposes.calls[0].reply.fail(test::assetProposalRefusal(500, u"oops"_qs));
    settleProposeSheet();
    EXPECT_FALSE(model->isSending());
    EXPECT_EQ(model->errorMessage(), u"That didn't go through. Try again."_qs);
    EXPECT_EQ(spoken, QStringList{u"That didn't go through. Try again."_qs});

    model->proposeIn(u"t-1"_qs);
    settleProposeSheet();
    // Asset, thread and user are unchanged, so equal arguments mean an equal key. A first try that
    // did get through can then be recognised as the same request.
    EXPECT_EQ(calls.proposes.calls[1].args, first);
    calls.proposes.calls[1].reply.fail(test::assetProposalRefusal(422, u"Already proposed."_qs));
    settleProposeSheet();
    EXPECT_EQ(model->errorMessage(), u"Already proposed."_qs);

    model->proposeIn(u"t-2"_qs);
    settleProposeSheet();
    const QString other = calls.proposes.calls[2].args;
    EXPECT_TRUE(other.startsWith(u"asset-9>t-2#"_qs));
    // section(u'#', 1) keeps what follows the '#', the key and the user. The user is the same in
    // both, so the difference must lie in the key.
    EXPECT_NE(other.section(u'#', 1), first.section(u'#', 1)) << "a replay never lands in another thread";
    // Two entries for three requests: the one for "t-2" is still waiting.
    EXPECT_EQ(analytics.outcomes(), (QStringList{u"failure"_qs, u"failure"_qs}));
}

TEST_F(AssetProposeSheetModelTest, AProposalSentTellsItsAssetAndCloses)
{
    loadedWithTwoThreads().proposeIn(u"t-1"_qs);
    settleProposeSheet();
    calls.proposes.calls[0].reply.finish(openAssetProposal());
    settleProposeSheet();
    // The asset comes from the answered proposal, which names "asset-3", not from the "asset-9"
    // the sheet was opened with.
    EXPECT_EQ(calls.changed, QStringList{u"asset-3"_qs});
    EXPECT_EQ(spoken, QStringList{u"Proposed. "_qs + *openAssetProposal().approvalsLine() + u'.'});
    EXPECT_EQ(sentCount, 1);
    EXPECT_FALSE(model->isSending());
    EXPECT_EQ(analytics.outcomes(), QStringList{u"success"_qs});
}

TEST_F(AssetProposeSheetModelTest, ANewVersionNamesTheNewAssetThenTheReplacedOne)
{
    make().load();
    // With no threads at all, the sheet must still offer a proposal that can take a new version.
    answerLoad({}, {}, {openAssetProposal({.canAddVersion = true})});
    model->addVersionTo(u"p-1"_qs);
    settleProposeSheet();
    // The 3 is the version the sheet loaded, sent as the one expected to be current.
    ASSERT_EQ(calls.versions.argsSent(), QStringList{u"p-1+asset-9@3/uid"_qs});
    AssetProposal next = openAssetProposal();
    next.version = 4;
    next.currentAssetId = u"asset-9"_qs;
    calls.versions.calls[0].reply.finish(next);
    settleProposeSheet();
    // The answer names just the new "asset-9". The replaced "asset-3" has to come from the
    // proposal as it was loaded, so the sheet must keep it until the answer is in.
    EXPECT_EQ(calls.changed, QStringList{u"asset-9+asset-3"_qs});
    EXPECT_EQ(sentCount, 1);
}

// A proposal answered once the sheet's session ended (a sign-out or another
// account), well or not, tells nothing and shows nothing; nothing more is sent.
TEST_F(AssetProposeSheetModelTest, AnAnswerAfterTheSessionEndedIsDropped)
{
    loadedWithTwoThreads().proposeIn(u"t-1"_qs);
    settleProposeSheet();
    // The refusal below carries a 422 sentence that a live session would show, so an empty error
    // line proves that the answer was dropped.
    accountLife->cancel();
    calls.proposes.calls[0].reply.fail(test::assetProposalRefusal(422, u"Nope"_qs));
    settleProposeSheet();
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_TRUE(spoken.isEmpty());
    EXPECT_FALSE(model->isSending());
    model->proposeIn(u"t-1"_qs);
    EXPECT_EQ(calls.proposes.calls.size(), 1) << "signed out: nothing is sent";

    // The new source must be in place before the next sheet is made, because make() takes its
    // token then. The recorded calls carry over, so this sheet's request is number two, at index
    // 1.
    accountLife = std::make_unique<CancellationSource>();
    loadedWithTwoThreads().proposeIn(u"t-1"_qs);
    settleProposeSheet();
    ASSERT_EQ(calls.proposes.calls.size(), 2);
    accountLife->cancel();
    // This time the answer is a success, and it is dropped just the same: no change notice, no
    // announcement and no closing signal.
    calls.proposes.calls[1].reply.finish(openAssetProposal());
    settleProposeSheet();
    EXPECT_TRUE(calls.changed.isEmpty());
    EXPECT_TRUE(spoken.isEmpty());
    EXPECT_EQ(sentCount, 0);
}

} // namespace
} // namespace quorell
