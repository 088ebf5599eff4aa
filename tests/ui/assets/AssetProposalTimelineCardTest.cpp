/*
 * Shows one proposal card over scripted proposal calls and checks its header, its row of buttons,
 * its withdraw confirmation and what it announces and records. make() builds the card, which asks
 * for its proposal at once, and showProposal() answers the latest such request. Clicks on the card
 * add approvals or withdrawals to the same script, where they wait until the test finishes or
 * fails them. Events have to be settled after each click or answer, because the card reacts
 * through the event loop.
 */
#include "ui/assets/AssetProposalTimelineCard.h"

#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/ui/cards/AssetCardTestSupport.h"
#include "tests/viewmodels/assets/AssetProposalTestSupport.h"
#include "viewmodels/assets/AssetProposalCardModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::openAssetProposal;

// Several passes, since handling one event can queue work for the next. It waits for no condition,
// so the replies a test depends on must be given before the call.
void settleProposalCardView()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

class AssetProposalTimelineCardTest : public ::testing::Test
{
protected:
    // Runs before the members are destroyed, so the card goes while its services still exist.
    // Calls still waiting are then failed, and the last settling lets their work end.
    ~AssetProposalTimelineCardTest() override
    {
        window.reset();
        calls.failWaiting();
        settleProposalCardView();
    }

    AssetProposalTimelineCard &make()
    {
        // The shared test services with only the proposal operations swapped for the scripted
        // ones. They are set up before the card, which is handed this object.
        services = std::make_unique<AssetCardServices>(fixture.services());
        services->proposals = calls.operations();
        window = std::make_unique<QWidget>();
        window->resize(680, 520);
        // The entry carries revision 7 while the loaded proposal is at version 3, so a test can
        // tell which of the two the card acts on.
        card = new AssetProposalTimelineCard({.viewModel = {.id = u"e1"_qs,
                                                  .assetId = test::testAssetId,
                                                  .assetType = AssetType{u"design_mockup"_qs},
                                                  .status = AssetStatus::proposed,
                                                  .proposalId = u"p-1"_qs,
                                                  .proposalRevision = 7},
                                                 .proposalId = u"p-1"_qs},
            *services, {}, window.get());
        // The window has no layout, so the card is placed by hand: it ends at 650 by 510, inside
        // the 680 by 520 window.
        card->setGeometry(10, 10, 640, 500);
        window->show();
        settleProposalCardView();
        return *card;
    }

    void showProposal(const AssetProposal &proposal)
    {
        // Answers the newest fetch, so one must be waiting: either the first from make() or one
        // begun with startLoad().
        calls.fetches.calls.last().reply.finish(proposal);
        settleProposalCardView();
    }

    QWidget *named(const QString &name) const { return card->findChild<QWidget *>(name); }
    bool shows(const QString &name) const
    {
        // A missing widget and a hidden one both count as not shown, so tests need not know which
        // way the card takes a button away.
        const QWidget *widget = named(name);
        return widget && widget->isVisibleTo(window.get());
    }
    // Only for names that exist and belong to a label, as neither lookup is checked for null.
    QString labelText(const QString &name) const { return qobject_cast<QLabel *>(named(name))->text(); }

    QStringList headerTexts() const
    {
        QStringList texts;
        for (const QLabel *label : named(u"asset-proposal-header"_qs)->findChildren<QLabel *>()) {
            if (label->isVisibleTo(window.get()) && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }

    test::AssetCardTestServices fixture;
    test::ScriptedAssetProposalOperations calls;
    std::unique_ptr<AssetCardServices> services;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child and valid only while the window lives.
    AssetProposalTimelineCard *card = nullptr;
};

TEST_F(AssetProposalTimelineCardTest, ShowsTheEntrysAssetUntilTheProposalLoadsThenItsCurrentOne)
{
    make();
    // Before the proposal loads, the header has no version, no button is offered, and the asset
    // fetched is the one the entry names.
    ASSERT_EQ(calls.fetches.argsSent(), QStringList{u"p-1"_qs});
    EXPECT_EQ(headerTexts(), QStringList{u"Proposal"_qs});
    EXPECT_FALSE(shows(u"asset-proposal-approve"_qs));
    EXPECT_FALSE(shows(u"asset-proposal-delete"_qs));
    EXPECT_EQ(fixture.fetches.ids, QList<QString>{test::testAssetId});

    showProposal(openAssetProposal({.canApprove = true, .canWithdraw = true, .canDelete = true}));
    EXPECT_EQ(fixture.fetches.ids.last(), u"asset-3"_qs) << "the proposal's current asset";
    fixture.fetches.pending.last().finish(test::testAsset(AssetStatus::proposed, u"asset-3"_qs));
    settleProposalCardView();
    EXPECT_EQ(headerTexts().first(), u"Proposal \u00b7 Version 3"_qs);
    EXPECT_EQ(qobject_cast<QPushButton *>(named(u"asset-proposal-approve"_qs))->text(), u"Approve Version 3"_qs);
    EXPECT_TRUE(shows(u"asset-proposal-withdraw"_qs));
    EXPECT_TRUE(shows(u"asset-proposal-delete"_qs));
    test::grabAndSave(*window, u"AssetProposalTimelineCard"_qs);

    test::clickThroughWindow(*named(u"asset-proposal-approve"_qs));
    settleProposalCardView();
    // The approval names version 3, the one on the button, and not the entry's revision 7.
    ASSERT_EQ(calls.approvals.argsSent(), QStringList{u"p-1@3/uid"_qs});
    EXPECT_FALSE(named(u"asset-proposal-approve"_qs)->isEnabled()) << "the row waits while it runs";
    EXPECT_FALSE(named(u"asset-proposal-delete"_qs)->isEnabled());
    test::grabAndSave(*window, u"AssetProposalTimelineCardBusy"_qs);

    // The answer no longer lets the viewer approve, so the button goes while the card stays, and
    // the approval is announced exactly once.
    AssetProposal answer = openAssetProposal({.hasApproved = true});
    calls.approvals.calls[0].reply.finish(answer);
    settleProposalCardView();
    EXPECT_FALSE(shows(u"asset-proposal-approve"_qs));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(fixture.announcer.texts(), QStringList{AssetProposalCardModel::announcement(answer)});
}

TEST_F(AssetProposalTimelineCardTest, ShowsWhatEachStateAndViewerAllow)
{
    using S = AssetProposalStatus;
    // The viewer's rights and the proposal's status go in, and the flags say which parts should
    // show.
    struct Case
    {
        const char *name;
        S status;
        AssetProposal::Viewer viewer;
        bool approvals;
        bool approve;
        bool withdraw;
        bool approvedText;
        bool remove;
    };
    // The status can overrule the rights. In "approved" the viewer may withdraw, but the settled
    // proposal shows no Withdraw button; in "withdrawn" the right to approve is ignored while
    // Delete still shows.
    const QList<Case> cases{
        {"withdrawn", S::withdrawn, {.canApprove = true, .canDelete = true}, false, false, false, false, true},
        {"withdrawn, no delete", S::withdrawn, {}, false, false, false, false, false},
        {"approved", S::approved, {.hasApproved = true, .canWithdraw = true}, true, false, false, false, false},
        {"approved by the viewer", S::open, {.hasApproved = true}, true, false, false, true, false},
        {"approved, may withdraw", S::open, {.hasApproved = true, .canWithdraw = true}, true, false, true, false,
            false},
        {"nothing to do", S::open, {}, true, false, false, false, false},
    };
    make();
    for (const Case &c : cases) {
        AssetProposal proposal = openAssetProposal(c.viewer);
        proposal.status = c.status;
        // The same card serves all cases, so each one begins a new load for showProposal() to
        // answer.
        card->model().startLoad();
        showProposal(proposal);
        SCOPED_TRACE(c.name);
        // The proposal has an approvals line in each case, and the flag says whether the header
        // shows it: a withdrawn proposal leaves it out.
        EXPECT_EQ(headerTexts().contains(*proposal.approvalsLine()), c.approvals);
        EXPECT_EQ(shows(u"asset-proposal-approve"_qs), c.approve);
        EXPECT_EQ(shows(u"asset-proposal-withdraw"_qs), c.withdraw);
        EXPECT_EQ(card->findChild<QLabel *>() && headerTexts().size() >= 1, true);
        // The sentence is looked for by its text in all of the card's visible labels, not just in
        // the header.
        bool saysApproved = false;
        for (const QLabel *label : card->findChildren<QLabel *>())
            saysApproved =
                saysApproved || (label->isVisibleTo(window.get()) && label->text() == u"You approved version 3."_qs);
        EXPECT_EQ(saysApproved, c.approvedText);
        EXPECT_EQ(shows(u"asset-proposal-delete"_qs), c.remove);
    }
    AssetProposal withdrawn = openAssetProposal();
    withdrawn.status = S::withdrawn;
    card->model().startLoad();
    showProposal(withdrawn);
    EXPECT_EQ(headerTexts().first(), u"Withdrawn by Ana"_qs);
    test::grabAndSave(*window, u"AssetProposalTimelineCardWithdrawn"_qs);
}

TEST_F(AssetProposalTimelineCardTest, TheWithdrawConfirmationCommitsOnlyOnItsYes)
{
    make();
    showProposal(openAssetProposal({.canApprove = true, .canWithdraw = true}));
    // Gives null when no message box is open, which the ASSERTs below rely on to notice a missing
    // confirmation.
    const auto confirmation = [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); };
    const auto press = [](QMessageBox &box, const QString &text) {
        // The click may take the box and its buttons away.
        for (QAbstractButton *button : box.buttons()) {
            if (button->text() == text) {
                test::clickThroughWindow(*button);
                return;
            }
        }
    };

    test::clickThroughWindow(*named(u"asset-proposal-withdraw"_qs));
    settleProposalCardView();
    QMessageBox *box = confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Withdraw this proposal?"_qs);
    EXPECT_EQ(box->informativeText(), u"No one can approve it after this. The asset keeps its status."_qs);
    press(*box, u"Cancel"_qs);
    settleProposalCardView();
    // Cancelling sends nothing to the service but is recorded as an outcome of its own.
    EXPECT_TRUE(calls.withdrawals.calls.isEmpty());
    EXPECT_EQ(fixture.analytics.outcomes(), QStringList{u"cancelled"_qs});

    test::clickThroughWindow(*named(u"asset-proposal-withdraw"_qs));
    settleProposalCardView();
    box = confirmation();
    ASSERT_NE(box, nullptr);
    press(*box, u"Withdraw"_qs);
    settleProposalCardView();
    // Unlike an approval, which was sent as "p-1@3/uid", a withdrawal names no version.
    EXPECT_EQ(calls.withdrawals.argsSent(), QStringList{u"p-1/uid"_qs});
    EXPECT_EQ(fixture.analytics.outcomes(), QStringList{u"cancelled"_qs}) << "no cancel for the confirmed one";
    calls.withdrawals.calls[0].reply.fail(test::assetProposalRefusal(403, u"Only the author can withdraw."_qs));
    settleProposalCardView();
    // After the refusal the card fetches the proposal again. This answer no longer allows
    // withdrawing, so the button goes, while the refusal's message stays on the card after the
    // reload.
    calls.fetches.calls.last().reply.finish(openAssetProposal({.canApprove = true}));
    settleProposalCardView();
    EXPECT_EQ(labelText(u"asset-proposal-error"_qs), u"Only the author can withdraw."_qs);
    EXPECT_FALSE(shows(u"asset-proposal-withdraw"_qs));
    // The refused withdrawal adds one "failure" after the earlier "cancelled".
    EXPECT_EQ(fixture.analytics.outcomes(), (QStringList{u"cancelled"_qs, u"failure"_qs}));
    test::grabAndSave(*window, u"AssetProposalTimelineCardError"_qs);
}

} // namespace
} // namespace quorell
