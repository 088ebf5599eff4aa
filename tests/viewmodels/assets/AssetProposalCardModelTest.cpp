/*
 * Drives a proposal card against scripted server calls that the test answers by hand, so the test
 * decides what is still running when the next thing happens. A typical test loads a proposal,
 * presses something on the model, settles the event loop, answers the waiting call and settles
 * again. What came of it is read from the model's state, the arguments the calls were given, the
 * sentences announced and the analytics events. Cancelling the fixture's session source plays the
 * account going away while a request is out.
 */
#include "viewmodels/assets/AssetProposalCardModel.h"

#include "tests/services/RecordedAnalytics.h"
#include "tests/support/FakeClock.h"
#include "tests/viewmodels/assets/AssetProposalTestSupport.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::openAssetProposal;
using Confirmation = AssetProposalCardModel::Confirmation;

// Runs the event loop by hand. An answer given by a test may reach the model through queued
// events, so expectations about that answer come after this call.
void settleProposalCard()
{
    // Handling one event can queue the next, so a single pass may stop halfway along a chain. Four
    // is a fixed limit: a longer chain would still be unfinished when the expectations are
    // checked.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// The model holds callbacks that point into this object, so it is declared last: members are
// destroyed in reverse order, and what the callbacks touch outlives it.
class AssetProposalCardModelTest : public ::testing::Test
{
protected:
    AssetProposalCardModelTest()
    {
        // The account handle carries accountLife's token, so cancelling that source later ends the
        // session of a card that already exists.
        model = std::make_unique<AssetProposalCardModel>(AssetProposalCardModel::Dependencies{
            .operations = calls.operations(),
            .analytics = analytics.service,
            .account = AccountHandle(u"uid"_qs, accountLife.token()),
            .announce = [this](const QString &text) { spoken.append(text); },
        });
        // The entry names "asset-1" while the loaded proposals name "asset-3", so cardAssetId()
        // reveals which of the two the card is using.
        model->setEntry(u"p-1"_qs, u"asset-1"_qs);
    }

    ~AssetProposalCardModelTest() override
    {
        // The model goes first, so that failing the waiting calls can't make it announce or change
        // anything. Settling last lets work woken by those failures finish while the other members
        // still exist.
        model.reset();
        calls.failWaiting();
        settleProposalCard();
    }

    // Loads and answers with proposal.
    void loaded(const AssetProposal &proposal)
    {
        // The reply is fetched straight after startLoad(), before the loop has run, so the model
        // has to call fetch within startLoad() itself. If that were put off, last() would pick an
        // older, already answered call, or find none.
        model->startLoad();
        calls.fetches.calls.last().reply.finish(proposal);
        settleProposalCard();
    }

    QStringList intents() const
    {
        // Intents are listed in the order recorded and show which presses opened an attempt; how
        // attempts ended is read from outcomes() instead.
        QStringList actions;
        for (const auto &event : analytics.client.named(u"action_intent"_qs))
            actions.append(event[u"action"_qs].toPlainText());
        return actions;
    }

    test::FakeClock clock;
    test::RecordedAnalytics analytics{clock};
    test::ScriptedAssetProposalOperations calls;
    // The session the card is made in.
    CancellationSource accountLife;
    // Never cleared during a test, so comparing the whole list also proves that nothing else was
    // said.
    QStringList spoken;
    std::unique_ptr<AssetProposalCardModel> model;
};

TEST_F(AssetProposalCardModelTest, LoadsAnnounceOnlyAChangeOfTheShownProposal)
{
    loaded(openAssetProposal());
    EXPECT_EQ(model->proposal(), openAssetProposal());
    EXPECT_EQ(model->cardAssetId(), u"asset-3"_qs);
    EXPECT_TRUE(spoken.isEmpty()) << "the first load is no news";

    loaded(openAssetProposal());
    EXPECT_TRUE(spoken.isEmpty()) << "an equal proposal is no news";

    // Ben, the second approver, is the one still missing in the open proposal, so his flag and the
    // status together make it fully approved.
    AssetProposal approved = openAssetProposal();
    approved.status = AssetProposalStatus::approved;
    approved.approvers[1].approved = true;
    loaded(approved);
    EXPECT_EQ(spoken, QStringList{u"Approved by everyone \u00b7 Version 3."_qs});

    // Built afresh from the open proposal, so approval is pending again, now at version 4. The
    // expected text dereferences approvalsLine(), which therefore must have a value for an open
    // proposal.
    AssetProposal waiting = openAssetProposal();
    waiting.version = 4;
    loaded(waiting);
    EXPECT_EQ(spoken.last(), u"Proposal \u00b7 Version 4. "_qs + *waiting.approvalsLine() + u'.');
}

TEST_F(AssetProposalCardModelTest, AFailedLoadKeepsTheProposalAndANewLoadClearsTheLine)
{
    loaded(openAssetProposal());
    model->startLoad();
    // No sentence comes with this 500, so the card has to use its own text.
    calls.fetches.calls.last().reply.fail(test::assetProposalRefusal(500, std::nullopt));
    settleProposalCard();
    EXPECT_EQ(model->errorMessage(), AssetProposalCardModel::loadFailedText);
    EXPECT_EQ(model->proposal(), openAssetProposal());

    // The same proposal arrives again: being equal to the one shown must not keep a good load from
    // clearing the error.
    loaded(openAssetProposal());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(AssetProposalCardModelTest, ALoadAnsweredAfterItsSessionEndedOrSupersededChangesNothing)
{
    model->startLoad();
    // The session ends while the fetch is out, so a good answer arrives for an account that is
    // gone.
    accountLife.cancel();
    calls.fetches.calls.last().reply.finish(openAssetProposal());
    settleProposalCard();
    EXPECT_EQ(model->proposal(), std::nullopt);
    EXPECT_EQ(model->cardAssetId(), u"asset-1"_qs);

    model->startLoad();
    calls.fetches.calls.last().reply.fail(test::assetProposalRefusal(500, std::nullopt));
    settleProposalCard();
    EXPECT_EQ(model->errorMessage(), std::nullopt) << "the failure belongs to an ended session";

    // A cancelled load (the card went) shows no error.
    model->startLoad();
    model->cancelLoad();
    settleProposalCard();
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(AssetProposalCardModelTest, ApproveSendsTheShownVersionAndShowsTheAnswer)
{
    loaded(openAssetProposal());
    model->approve();
    // Busy is set by the press itself, before the loop runs. That is what lets the second press
    // and the plain load below be turned away.
    EXPECT_TRUE(model->isBusy());
    model->approve();   // a second press while the first runs
    model->startLoad(); // a plain load waits for the action
    settleProposalCard();
    // One entry means the second press sent nothing. It reads as proposal "p-1", version 3 as
    // shown, for user "uid".
    ASSERT_EQ(calls.approvals.argsSent(), QStringList{u"p-1@3/uid"_qs});
    // The one fetch is the one made by loaded(); the load asked for during the action sent none.
    EXPECT_EQ(calls.fetches.calls.size(), 1);
    EXPECT_EQ(intents(), QStringList{u"approve"_qs}) << "the refused press opened no attempt";

    // The viewer given here replaces the helper's default as a whole, so canApprove and
    // canWithdraw are not carried over from it.
    AssetProposal answer = openAssetProposal({.hasApproved = true});
    answer.approvers[1].approved = true;
    calls.approvals.calls[0].reply.finish(answer);
    settleProposalCard();
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->proposal(), answer);
    // Without a '+' part, the notice named no second asset: approving leaves the current asset as
    // it was.
    EXPECT_EQ(calls.changed, QStringList{u"asset-3"_qs});
    EXPECT_EQ(spoken, QStringList{AssetProposalCardModel::announcement(answer)});
    EXPECT_EQ(analytics.outcomes(), QStringList{u"success"_qs});
}

TEST_F(AssetProposalCardModelTest, AFailedApproveKeepsTheServersSentenceAcrossTheForcedReload)
{
    loaded(openAssetProposal());
    model->approve();
    settleProposalCard();
    calls.approvals.calls[0].reply.fail(test::assetProposalRefusal(422, u"Version 4 is current now."_qs));
    settleProposalCard();
    EXPECT_EQ(model->errorMessage(), u"Version 4 is current now."_qs);
    EXPECT_EQ(spoken, QStringList{u"Version 4 is current now."_qs});
    ASSERT_EQ(calls.fetches.calls.size(), 2) << "the card asks what the server says now";
    EXPECT_TRUE(model->isBusy()) << "busy until the reload ends";

    AssetProposal newer = openAssetProposal({.canWithdraw = true});
    newer.version = 4;
    // A plain load that succeeds clears the error line. This reload follows a failed action, so it
    // must leave the line alone, or the server's reason would vanish as soon as the newer version
    // appeared.
    calls.fetches.calls[1].reply.finish(newer);
    settleProposalCard();
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->proposal(), newer);
    EXPECT_EQ(model->errorMessage(), u"Version 4 is current now."_qs);
    EXPECT_EQ(analytics.outcomes(), QStringList{u"failure"_qs});
}

TEST_F(AssetProposalCardModelTest, ASupersededActionOnlyClearsBusy)
{
    loaded(openAssetProposal());
    model->approve();
    settleProposalCard();
    accountLife.cancel();
    // In a live session this sentence would be shown and announced, and a reload would follow.
    // Here the card must drop all of that and still release its busy state.
    calls.approvals.calls[0].reply.fail(test::assetProposalRefusal(403, u"No."_qs));
    settleProposalCard();
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(calls.fetches.calls.size(), 1) << "no reload for an ended session";
    // The attempt is ended all the same, so that an opened attempt isn't left without an outcome.
    EXPECT_EQ(analytics.outcomes(), QStringList{u"failure"_qs});
}

TEST_F(AssetProposalCardModelTest, ADismissedConfirmationCancelsItsAttemptAndSendsNothing)
{
    loaded(openAssetProposal());
    // Asking opens the attempt already, which is why an intent is recorded below although no
    // request is sent.
    model->askToWithdraw();
    EXPECT_EQ(model->confirmation(), Confirmation::withdraw);
    model->dismissConfirmation();
    EXPECT_EQ(model->confirmation(), Confirmation::none);
    EXPECT_EQ(intents(), QStringList{u"withdraw"_qs});
    EXPECT_EQ(analytics.outcomes(), QStringList{u"cancelled"_qs});
    EXPECT_TRUE(calls.withdrawals.calls.isEmpty());

    // Asking again replaces nothing open; disappearing cancels what is held.
    model->askToDelete();
    model->disappeared();
    EXPECT_EQ(analytics.outcomes(), (QStringList{u"cancelled"_qs, u"cancelled"_qs}));
}

TEST_F(AssetProposalCardModelTest, AConfirmedWithdrawEndsItsAttemptOnceWithTheRequest)
{
    loaded(openAssetProposal());
    model->askToWithdraw();
    model->confirm();
    // By now the attempt belongs to the request. If the dismissal could still reach it,
    // "cancelled" would be recorded here and the check for no outcomes below would fail.
    model->dismissConfirmation(); // the dialog closes after the yes
    settleProposalCard();
    ASSERT_EQ(calls.withdrawals.argsSent(), QStringList{u"p-1/uid"_qs});
    EXPECT_TRUE(analytics.outcomes().isEmpty());

    AssetProposal withdrawn = openAssetProposal({.canDelete = true});
    withdrawn.status = AssetProposalStatus::withdrawn;
    calls.withdrawals.calls[0].reply.finish(withdrawn);
    settleProposalCard();
    EXPECT_EQ(analytics.outcomes(), QStringList{u"success"_qs});
    EXPECT_EQ(model->proposal(), withdrawn);
    EXPECT_EQ(spoken, QStringList{u"Withdrawn by Ana."_qs});
}

TEST_F(AssetProposalCardModelTest, AConfirmationThatReachesABusyCardEndsNotReady)
{
    // The viewer may do all three, so the withdraw can't be refused for want of a right, just
    // because the approve is running.
    loaded(openAssetProposal({.canApprove = true, .canWithdraw = true, .canDelete = true}));
    model->approve();
    model->askToWithdraw();
    model->confirm();
    settleProposalCard();
    EXPECT_TRUE(calls.withdrawals.calls.isEmpty());
    // The approve is still waiting and has no outcome yet, so this single failure is the
    // withdraw's.
    EXPECT_EQ(analytics.outcomes(), QStringList{u"failure"_qs});
    const auto results = analytics.client.named(u"action_result"_qs);
    EXPECT_EQ(results.last()[u"failure_category"_qs].toPlainText(), u"not_ready"_qs);
}

TEST_F(AssetProposalCardModelTest, ADeleteAppliesForItsAccountEvenAfterANewerLoad)
{
    loaded(openAssetProposal({.canDelete = true}));
    model->askToDelete();
    model->confirm();
    settleProposalCard();
    ASSERT_EQ(calls.removals.argsSent(), QStringList{u"p-1/uid"_qs});
    // A delete is answered without a proposal, so the card has to clear the shown one by itself.
    calls.removals.calls[0].reply.finish();
    settleProposalCard();
    EXPECT_EQ(model->proposal(), std::nullopt);
    EXPECT_EQ(model->cardAssetId(), u"asset-1"_qs) << "the entry's own asset again";
    // The parts are the deleted proposal's thread, wyrle and current asset, not the entry's
    // "asset-1".
    EXPECT_EQ(calls.deletedNotices, QStringList{u"t-1/w-team/asset-3"_qs});
    EXPECT_EQ(spoken, QStringList{u"Proposal deleted."_qs});
    EXPECT_EQ(analytics.outcomes(), QStringList{u"success"_qs});
}

TEST_F(AssetProposalCardModelTest, ADeleteAnsweredAfterItsSessionEndedChangesOnlyBusy)
{
    loaded(openAssetProposal({.canDelete = true}));
    model->askToDelete();
    model->confirm();
    settleProposalCard();
    accountLife.cancel();
    calls.removals.calls[0].reply.finish();
    settleProposalCard();
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->proposal(), openAssetProposal({.canDelete = true}));
    EXPECT_TRUE(calls.deletedNotices.isEmpty());
    // The request did succeed, so the attempt says so even though the card shows nothing of it.
    EXPECT_EQ(analytics.outcomes(), QStringList{u"success"_qs});
}

TEST_F(AssetProposalCardModelTest, AFailedDeleteKeepsTheProposalWithoutReloading)
{
    loaded(openAssetProposal({.canDelete = true}));
    model->askToDelete();
    model->confirm();
    settleProposalCard();
    calls.removals.calls[0].reply.fail(test::assetProposalRefusal(404, std::nullopt));
    settleProposalCard();
    EXPECT_EQ(model->errorMessage(), u"That didn't go through. Try again."_qs);
    EXPECT_EQ(model->proposal(), openAssetProposal({.canDelete = true}));
    // Still the first load alone: a failed approve fetches again, a failed delete does not.
    EXPECT_EQ(calls.fetches.calls.size(), 1);
}

TEST_F(AssetProposalCardModelTest, NobodySignedInRefusesAnAction)
{
    loaded(openAssetProposal());
    // The session ends before the press, so the refusal comes before an attempt is opened and no
    // intent is recorded. A confirmation refused by a busy card differs, as its attempt was opened
    // by the question.
    accountLife.cancel();
    model->approve();
    settleProposalCard();
    EXPECT_TRUE(calls.approvals.calls.isEmpty());
    EXPECT_FALSE(model->isBusy());
    EXPECT_TRUE(intents().isEmpty());
}

} // namespace
} // namespace quorell
