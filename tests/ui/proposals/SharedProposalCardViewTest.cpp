// The proposal card on screen against the demo backend, driven through its
// window: what it shows as the proposal arrives, opens or can't be opened,
// and its buttons, alert, sheet and agent menu.

#include "ui/proposals/SharedProposalCardView.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/proposals/SharedProposalCardFixture.h"
#include "tools/fakebackend/Gate.h"
#include "ui/proposals/RequestChangesSheet.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Puts the card in a window on top of the inherited fixture, which supplies the backend, store,
// analytics and announcer. Tests set the backend's answers first, then call showCard(), since the
// card starts reading once it is created.
class SharedProposalCardViewTest : public SharedProposalCardFixture
{
protected:
    void SetUp() override
    {
        SharedProposalCardFixture::SetUp();
        window.resize(760, 720);
        // The layout installs itself on the window through its parent argument; showCard() reaches
        // it again through window.layout().
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    void TearDown() override
    {
        // The view goes before the base fixture takes down what it depends on, and the loop passes
        // let work still pending from it finish in between.
        delete view;
        runLoopPasses(2);
        SharedProposalCardFixture::TearDown();
    }

    void showCard(const std::function<void(QJsonObject &)> &change = {})
    {
        // Without a change the backend's existing answer stands. With one, the altered card
        // becomes the answer to every read, and it has to be set before the view is constructed.
        if (change) {
            QJsonObject card = cardDemoProposalJson();
            change(card);
            backend.on("GET", "/api/v1/proposals/{proposal_id}").always(fake::Reply::json(card));
        }
        view = new SharedProposalCardView(cardDependencies(), cardDemoProposalId, &window);
        window.layout()->addWidget(view);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <typename W = QWidget>
    W *seen(const QString &objectName) const
    {
        // Object names may belong to hidden widgets as well, so only a visible match counts as
        // seen.
        for (W *widget : window.findChildren<W *>(objectName)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    QLabel *seenText(const QString &text) const
    {
        // Matches the label's full text, not a part of it.
        for (QLabel *label : window.findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return label;
        }
        return nullptr;
    }

    // Returns false if the widget has not appeared by the time runLoopUntil() gives up, so callers
    // assert on the result before using the widget.
    bool waitToSee(const QString &objectName) const
    {
        return runLoopUntil([&] { return seen(objectName) != nullptr; });
    }

    const AppTheme theme;
    QWidget window;
    QPointer<SharedProposalCardView> view;
};

} // namespace

TEST_F(SharedProposalCardViewTest, TheArrivingProposalReplacesTheIndicatorAndApprovesFromItsButton)
{
    // Holding the read keeps the card waiting, so the missing title can be checked before the
    // proposal is released to it.
    const std::shared_ptr<fake::Gate> read = backend.on("GET", "/api/v1/proposals/{proposal_id}").hold();
    showCard();
    EXPECT_FALSE(seen(u8("proposal-title")));
    read->release(fake::Reply::json(cardDemoProposalJson()));
    ASSERT_TRUE(waitToSee(u8("proposal-title")));
    EXPECT_TRUE(test::unnamedScrollStopsIn(window).isEmpty()) << "Tab goes to the card's controls, not to its page";
    EXPECT_TRUE(seenText(u8("Shared proposal from Mira Holt · Version 1")));
    EXPECT_TRUE(seenText(u8("Round 1 of 2. Everyone approves before the discussion starts.")));
    EXPECT_TRUE(seenText(u8("Demo User: Finish the launch checklist")));
    EXPECT_FALSE(seenText(u8("Mira Holt's agent: Scout"))) << "no agent lines in the first round";
    EXPECT_TRUE(seenText(u8("You")));
    EXPECT_TRUE(seenText(u8("Author")));
    EXPECT_FALSE(seenText(u8("Comments")));
    // Request changes and decline are offered to this viewer, but withdraw is not, as they did not
    // write the proposal.
    EXPECT_TRUE(seen(u8("proposal-request-changes")));
    EXPECT_TRUE(seen(u8("proposal-decline")));
    EXPECT_FALSE(seen(u8("proposal-withdraw")));
    grabAndSave(window, u8("SharedProposalCard-open"));

    // The answer is held as well, which leaves time to look at the buttons while the approval is
    // on its way.
    const std::shared_ptr<fake::Gate> answer = backend.on("POST", "/api/v1/proposals/{proposal_id}/responses").hold();
    auto *approve = seen<QPushButton>(u8("proposal-approve"));
    ASSERT_TRUE(approve);
    clickThroughWindow(*approve);
    ASSERT_TRUE(runLoopUntil([&] { return answer->hasArrived(); }));
    // isEnabledTo() also looks at the parents below the window, so it notices when the whole row
    // is disabled and not just this button.
    EXPECT_FALSE(approve->isEnabledTo(&window)) << "the row waits for the answer";
    // A second press while the first is unanswered must not send again; the count of one request
    // at the end proves it.
    clickThroughWindow(*approve);

    QJsonObject approved = cardDemoProposalJson();
    approved[u8("stage")] = u8("discussion");
    // The reply carries a higher version and a later update time along with the new stage, as a
    // newer state of the same proposal would.
    approved[u8("version")] = 2;
    approved[u8("updated_at")] = u8("2026-01-14T09:00:00Z");
    answer->release(fake::Reply::json(approved));
    ASSERT_TRUE(runLoopUntil(
        [&] { return seenText(u8("In discussion. The author locks a final version when it is ready.")) != nullptr; }));
    // The agent lines missing in the first round appear once the stage is discussion.
    EXPECT_TRUE(seenText(u8("Mira Holt's agent: Scout")));
    EXPECT_TRUE(seenText(u8("Demo User hasn't chosen an agent yet.")));
    EXPECT_EQ(backend.requests("POST", cardDemoProposalPath + "/responses").size(), 1);
    EXPECT_EQ(announcer.texts(), QStringList{u8("Approved")});
    EXPECT_FALSE(seen(u8("proposal-notice")));
}

TEST_F(SharedProposalCardViewTest, TheAuthorsLockedVersionShowsTheirActionsAndComments)
{
    showCard([](QJsonObject &card) {
        card[u8("stage")] = u8("final");
        card[u8("locked_version")] = 1;
        card[u8("responses")] = QJsonArray{QJsonObject{{u8("user_id"), cardDemoUserId}, {u8("stage"), u8("final")},
            {u8("version"), 1}, {u8("response"), u8("request_changes")}, {u8("comment"), u8("Thursday is tight.")},
            {u8("created_at"), u8("2026-01-14T09:00:00Z")}}};
        // toObject() returns a copy, so the changed viewer has to be written back into the card at
        // the end.
        QJsonObject viewer = card[u8("viewer")].toObject();
        // With these three rights off and withdraw and edit on, the card should swap the
        // approver's buttons for the author's.
        for (const char *right : {"can_approve", "can_request_changes", "can_decline"})
            viewer[u8(right)] = false;
        viewer[u8("is_author")] = true;
        viewer[u8("can_withdraw")] = true;
        viewer[u8("can_edit")] = true;
        viewer[u8("choosable_assignment_ids")] = QJsonArray();
        card[u8("viewer")] = viewer;
    });
    ASSERT_TRUE(waitToSee(u8("proposal-withdraw")));
    EXPECT_TRUE(seenText(u8("Round 2 of 2. Everyone approves this exact version.")));
    // The comment line names the viewer You because the response carries their own user id.
    EXPECT_TRUE(seenText(u8("You · Version 1")));
    EXPECT_TRUE(seenText(u8("Thursday is tight.")));
    EXPECT_TRUE(seen(u8("proposal-edit")));
    EXPECT_FALSE(seen(u8("proposal-approve")));
    grabAndSave(window, u8("SharedProposalCard-locked"));

    // Withdrawing asks first; Cancel sends nothing and reports the attempt.
    clickThroughWindow(*seen<QPushButton>(u8("proposal-withdraw")));
    // The alert is created as a descendant of the window, so it is looked up there rather than
    // among the top-level widgets.
    ASSERT_TRUE(runLoopUntil([&] { return window.findChild<QMessageBox *>() != nullptr; }));
    QMessageBox *alert = window.findChild<QMessageBox *>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    EXPECT_EQ(alert->text(), u8("Withdraw this proposal?"));
    EXPECT_EQ(alert->informativeText(), u8("It closes for everyone. Nothing is started."));
    grabAndSave(*alert, u8("SharedProposalCard-withdraw-alert"));
    QPushButton *cancel = nullptr;
    // Found by its text because buttons() lists the alert's buttons without saying which one
    // cancels.
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == u8("Cancel"))
            cancel = qobject_cast<QPushButton *>(button);
    }
    ASSERT_TRUE(cancel);
    clickThroughWindow(*cancel);
    // Waits until the alert is destroyed, not merely hidden, so nothing of it remains when the
    // outcome is read.
    ASSERT_TRUE(runLoopUntil([&] { return window.findChild<QMessageBox *>() == nullptr; }));
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("cancelled")});
    EXPECT_TRUE(backend.requests("POST", cardDemoProposalPath + "/withdraw").isEmpty());
}

TEST_F(SharedProposalCardViewTest, ATextThisDeviceCantOpenOffersToTryAgain)
{
    // Dropping the content and marking it unavailable leaves the rest of the card readable, which
    // is why the approvals still show while the responsibilities do not.
    showCard([](QJsonObject &card) {
        card.remove(u8("content"));
        card[u8("content_available")] = false;
    });
    ASSERT_TRUE(waitToSee(u8("proposal-content-unavailable")));
    EXPECT_FALSE(seenText(u8("Responsibilities")));
    EXPECT_TRUE(seenText(u8("Approvals")));
    EXPECT_FALSE(seen(u8("proposal-approve"))) << "nothing to approve that can't be read";
    grabAndSave(window, u8("SharedProposalCard-cant-open"));

    // Counted before the retry, so the later check finds exactly one extra read whatever the card
    // did while loading.
    const int reads = proposalReads();
    QPushButton *retry = nullptr;
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->isVisible() && button->text() == u8("Try Opening Proposal Again"))
            retry = button;
    }
    ASSERT_TRUE(retry);
    // The readable proposal takes over from the altered one before the click, so the retry's read
    // is the first to receive it.
    backend.on("GET", "/api/v1/proposals/{proposal_id}").always(fake::Reply::json(cardDemoProposalJson()));
    clickThroughWindow(*retry);
    ASSERT_TRUE(waitToSee(u8("proposal-title")));
    EXPECT_EQ(proposalReads(), reads + 1);
}

TEST_F(SharedProposalCardViewTest, TheRequestChangesSheetIsTheCardsChildAndItsClosingCancelsItsAttempt)
{
    showCard();
    ASSERT_TRUE(waitToSee(u8("proposal-request-changes")));
    clickThroughWindow(*seen<QPushButton>(u8("proposal-request-changes")));
    ASSERT_TRUE(runLoopUntil([&] { return view->findChild<RequestChangesSheet *>() != nullptr; }));
    RequestChangesSheet *sheet = view->findChild<RequestChangesSheet *>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // Closes the sheet without sending, which has to end its attempt as cancelled.
    sheet->reject();
    ASSERT_TRUE(runLoopUntil([&] { return view->findChild<RequestChangesSheet *>() == nullptr; }));
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("cancelled")});

    // A proposal that leaves the store takes its open sheet with it: nothing
    // could be sent from it any more.
    clickThroughWindow(*seen<QPushButton>(u8("proposal-request-changes")));
    ASSERT_TRUE(runLoopUntil([&] { return view->findChild<RequestChangesSheet *>() != nullptr; }));
    // Just one read answers 404; the refresh below uses it up and makes the store drop the
    // proposal.
    backend.on("GET", "/api/v1/proposals/{proposal_id}")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("gone")}}, 404));
    // Runs the refresh to its end here, so the 404 has been handled before the test waits for the
    // sheet to vanish.
    test::runTask(store->refreshCard(cardDemoProposalId));
    ASSERT_TRUE(runLoopUntil([&] { return view->findChild<RequestChangesSheet *>() == nullptr; }));
    // The first entry is from the sheet rejected above and the second from the one removed along
    // with its proposal.
    EXPECT_EQ(analytics.outcomes(), (QStringList{u8("cancelled"), u8("cancelled")}));
    EXPECT_FALSE(seen(u8("proposal-title"))) << "the indicator again";
}

TEST_F(SharedProposalCardViewTest, TheAgentMenuSaysWhileTheAgentsLoad)
{
    // Has to be set before the card is shown, or the agents could already be loaded when the menu
    // opens.
    holdWyrleLoads = true;
    showCard();
    ASSERT_TRUE(waitToSee(u8("proposal-choose-agent")));
    auto *menuButton = seen<QPushButton>(u8("proposal-choose-agent"));
    EXPECT_EQ(menuButton->text(), u8("Choose My Agent…"));
    EXPECT_EQ(menuButton->accessibleName(), u8("Choose which of your own agents does: Finish the launch checklist"));
    QStringList entries;
    // The menu runs its own loop while open: read it from inside, then close it.
    QTimer::singleShot(0, &window, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // Disabled actions are marked in the recorded text, so a single comparison covers both
            // the wording and the fact that the entry can't be chosen.
            for (QAction *action : menu->actions())
                entries.append(action->text() + (action->isEnabled() ? u8("") : u8(" (inert)")));
            menu->close();
        }
    });
    clickThroughWindow(*menuButton);
    // Also fails if the popup was never found, since entries would then be empty.
    EXPECT_EQ(entries, QStringList{u8("Loading your agents… (inert)")});
}
