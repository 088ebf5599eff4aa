/*
 * Places an AlongsideApprovalsSlot in a pane and checks where it sits, how much room it asks for,
 * and how answers, focus, the collapsed form and the written answer sheet behave. The queue and
 * the slot's model reach it as environment values on the home widget, so publish comes before
 * placeSlot wherever a card is expected. Answers wait on one shared completion that the test
 * finishes by hand, which holds the in-flight state open for inspection. Delayed steps of the
 * queue are thrown away, so a settled approval stays on show.
 */
#include "ui/cards/AlongsideApprovalsSlot.h"

#include "base/async/SharedCompletion.h"
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/approvals/ApprovalSourceStores.h"
#include "ui/cards/AlongsideApprovalSpot.h"
#include "ui/cards/AlongsideApprovalSpotMotion.h"
#include "ui/cards/ApprovalBlock.h"
#include "ui/cards/CollapsedApprovalCard.h"
#include "ui/design/StonePalette.h"
#include "ui/cards/KeyQuestionAnswerSheet.h"
#include "ui/focus/EnvironmentValues.h"
#include "viewmodels/approvals/AlongsideApprovalsSlotModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// A pane under a home that publishes the approvals and the slot's answers;
// the slot is placed into the pane once the home is built.
class AlongsideApprovalsSlotTest : public ::testing::Test
{
protected:
    // The queue, the model and the pane are children of home and go with it. The stores are
    // declared before home and so outlive the model, which is handed references to them.
    AlongsideApprovalsSlotTest()
    {
        approvals = new AlongsideApprovals([] { return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); },
            [](double, std::function<void()>) {}, 3, &home);
        model = new AlongsideApprovalsSlotModel(
            AlongsideApprovalsSlotModel::Dependencies{
                .answerAlongside =
                    [this](AlongsideApproval approval, bool approve) {
                        sent << approval.id + (approve ? QStringLiteral(" approve") : QStringLiteral(" deny"));
                        // Suspends the answer until the test finishes pendingAnswer. Both answer
                        // callbacks wait on the same completion, but this one alone writes to
                        // sent.
                        return pendingAnswer.wait();
                    },
                .answerAlongsideAction = [this](AlongsideApproval, ApprovalCardAction) { return pendingAnswer.wait(); },
                .refusalText = [](const AlongsideApproval &) { return std::optional<QString>(); },
                .memoryProposals = *stores.memory,
                .slackDrafts = *stores.slack,
                .keyQuestions = *stores.keys,
            },
            &home);
        pane = new QWidget(&home);
        home.setAutoFillBackground(true);
        home.resize(900, 640);
        pane->resize(900, 640);
    }

    // Ends an answer that is still waiting and pumps events, so that its continuation runs while
    // the members exist. Some tests have already finished the completion with refused, so finish
    // has to bear a second call.
    ~AlongsideApprovalsSlotTest() override
    {
        pendingAnswer.finish(ApprovalAnswerOutcome::discarded);
        pumpEvents();
    }

    // Publishes on home, above the pane, where a slot placed in the pane can find the values. A
    // test that skips this gets a slot without a spot.
    void publish()
    {
        setEnvironmentValue<AlongsideApprovalsKey>(home, QPointer<AlongsideApprovals>(approvals));
        setEnvironmentValue<AlongsideApprovalsSlotModelKey>(home, QPointer<AlongsideApprovalsSlotModel>(model));
    }

    // The pane width and bar height are figures told to the slot, not measured by it, so a test
    // can claim a width that the real pane of 900 does not have. The pane owns the slot.
    AlongsideApprovalsSlot *placeSlot(double paneWidth = 900, double bottomBarHeight = 80)
    {
        auto *slot = new AlongsideApprovalsSlot;
        slot->setParent(pane);
        slot->setPaneWidth(paneWidth);
        slot->setBottomBarHeight(bottomBarHeight);
        home.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&home));
        return slot;
    }

    ApprovalSourceStores stores;
    test::AppTheme appTheme;
    QWidget home;
    QWidget *pane = nullptr;
    AlongsideApprovals *approvals = nullptr;
    AlongsideApprovalsSlotModel *model = nullptr;
    SharedCompletion<ApprovalAnswerOutcome> pendingAnswer;
    QStringList sent;
};

// The queue does hold an approval here, so the slot stays empty for want of published values and
// not for want of something to show.
TEST_F(AlongsideApprovalsSlotTest, OutsideAHostItDrawsNothing)
{
    approvals->update(
        {sourceApproval(QStringLiteral("m"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-1")})});
    AlongsideApprovalsSlot *slot = placeSlot();
    EXPECT_FALSE(slot->spot());
    EXPECT_FALSE(slot->isVisible());
}

TEST_F(AlongsideApprovalsSlotTest, ShowsTheCardAtTheBottomTrailingCornerAndAnswersIt)
{
    publish();
    approvals->update(
        {sourceApproval(QStringLiteral("m"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-1")})});
    AlongsideApprovalsSlot *slot = placeSlot(900, 80);
    ASSERT_TRUE(slot->spot());
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(slot->spot()->width(), AlongsideApprovalsSlot::spotWidth);
    // The card alone covers the pane, 18 points from the trailing edge and
    // clear of the bottom bar, which keeps its clicks.
    EXPECT_EQ(slot->geometry().size(), slot->spot()->size());
    // QRect's right() is the last column inside the rectangle, hence the 1: in a pane 900 wide it
    // is 881, and 900 - 1 - 881 = 18.
    EXPECT_EQ(pane->width() - 1 - slot->geometry().right(), 18);
    // The same sum downwards: bottom() is 551 in a pane 640 high, which leaves the bar's 80 and a
    // gap of 8.
    EXPECT_EQ(pane->height() - 1 - slot->geometry().bottom(), 80 + 8);
    // The point (870, 600) lies within the 80 kept for the bar and below the slot's last row at
    // 551, so a click there must not land on the slot.
    EXPECT_NE(pane->childAt(pane->width() - 30, pane->height() - 40), slot);
    // Brings the card to rest before the picture is taken.
    if (QVariantAnimation *motion = slot->spot()->drift() ? slot->spot()->drift()->motion() : nullptr)
        motion->setCurrentTime(motion->duration());
    pumpEvents();
    saveGrab(home, QStringLiteral("AlongsideApprovalsSlot"));

    auto *approve = slot->spot()->findChild<QAbstractButton *>(QStringLiteral("approve"));
    ASSERT_TRUE(approve);
    QTest::mouseClick(approve, Qt::LeftButton);
    EXPECT_EQ(sent, QStringList{QStringLiteral("m approve")});
    EXPECT_FALSE(slot->spot()->isEnabled()) << "disabled while the answer is in flight";
    // A refused answer leaves the approval open, so the spot has to accept clicks again.
    pendingAnswer.finish(ApprovalAnswerOutcome::refused);
    pumpEvents();
    EXPECT_TRUE(slot->spot()->isEnabled());
}

// A disabled widget cannot keep the focus in Qt, so the slot takes it for as long as the spot is
// disabled. The refusal then has to bring it back inside the card.
TEST_F(AlongsideApprovalsSlotTest, TheKeyboardIsHeldWhileAnAnswerIsSentAndGivenBackToTheCardAskingAgain)
{
    publish();
    approvals->update(
        {sourceApproval(QStringLiteral("m"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-1")})});
    AlongsideApprovalsSlot *slot = placeSlot(900, 80);
    ASSERT_TRUE(slot->spot());
    QApplication::setActiveWindow(&home);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&home));
    auto *approve = slot->spot()->findChild<QAbstractButton *>(QStringLiteral("approve"));
    ASSERT_TRUE(approve);
    approve->setFocus(Qt::TabFocusReason);
    QTest::keyClick(approve, Qt::Key_Space);
    ASSERT_EQ(sent, QStringList{QStringLiteral("m approve")});
    ASSERT_FALSE(slot->spot()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), slot) << "the keyboard dropped while the answer is sent";
    EXPECT_EQ(slot->accessibleName(), QStringLiteral("Approvals"));

    pendingAnswer.finish(ApprovalAnswerOutcome::refused);
    pumpEvents();
    QWidget *focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && slot->spot()->card()->isAncestorOf(focused)) << "the card asking again has it back";
}

// The limit counts as wide: 1276 gives 18, while 1275.9 gives 80 + 8 = 88. A compact pane clears
// the bar at 1400 too.
TEST_F(AlongsideApprovalsSlotTest, BottomPaddingClearsTheBarUnlessThePaneIsWide)
{
    struct Case
    {
        bool compact;
        double paneWidth;
        double padding;
    };
    const QList<Case> cases = {{false, 1276, 18}, {false, 1275.9, 88}, {true, 1400, 88}, {true, 600, 88}};
    for (const Case &c : cases)
        EXPECT_EQ(AlongsideApprovalsSlot::bottomPadding(c.compact, c.paneWidth, 80), c.padding) << c.paneWidth;
}

TEST_F(AlongsideApprovalsSlotTest, ACardOverTheConversationsColumnAsksForRoomBeneathIt)
{
    struct Case
    {
        bool compact;
        double paneWidth;
        int columnWidth;
        bool covers;
    };
    // The card's leading edge against the centred column's trailing edge.
    const Case cases[] = {{false, 900, 680, true}, {false, 1239, 680, true}, {false, 1240, 680, false},
        {false, 700, 100, false}, {true, 1400, 100, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(AlongsideApprovalsSlot::coversColumn(c.compact, c.paneWidth, c.columnWidth), c.covers)
            << c.paneWidth << " " << c.columnWidth;
    }

    publish();
    approvals->update(
        {sourceApproval(QStringLiteral("m"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-1")})});
    AlongsideApprovalsSlot *slot = placeSlot(900, 80);
    int changes = 0;
    // Connected after the slot is placed, so the count takes in just the changes made below.
    QObject::connect(slot, &AlongsideApprovalsSlot::reservedHeightChanged, [&] { ++changes; });
    slot->setColumnWidth(680);
    EXPECT_EQ(slot->reservedHeight(), slot->height() + 16) << "the card and a gap above and below it";
    EXPECT_EQ(changes, 1);
    slot->setColumnWidth(100);
    EXPECT_EQ(slot->reservedHeight(), 0) << "beside a narrow column";
    // Low beside the bar of a wide pane, it leaves the conversation be.
    slot->setColumnWidth(680);
    // At 1300 the column ends at 990 and the card starts at 1020, so no room is needed.
    slot->setPaneWidth(1300);
    EXPECT_EQ(slot->reservedHeight(), 0);
    // One signal for each change of the reserved height: up at 680, to zero at 100, up again at
    // 680, and to zero at 1300.
    EXPECT_EQ(changes, 4);
}

TEST_F(AlongsideApprovalsSlotTest, CollapsedTheCardTellsWhereItIsFromAndWhatItAsksInTwoLinesAndOffersNoAnswer)
{
    publish();
    // Its thread differs from the open one set below, which is what makes the collapsed card name
    // another thread. The second approval gives the next link something to count, so that hiding
    // it means something.
    AlongsideApproval elsewhere =
        sourceApproval(QStringLiteral("m"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-1")});
    elsewhere.threadId = QStringLiteral("t-planning");
    approvals->setOpenThread(QStringLiteral("t-reading"));
    approvals->update(
        {elsewhere, sourceApproval(QStringLiteral("n"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m-2")})});
    AlongsideApprovalsSlot *slot = placeSlot(900, 80);
    slot->setColumnWidth(680);
    // Both heights are asked for while the card is whole, so roomFor must work out a form that is
    // not on show.
    const int whole = slot->roomFor(false);
    const int collapsed = slot->roomFor(true);
    EXPECT_EQ(slot->reservedHeight(), whole);
    EXPECT_LT(collapsed, whole);

    int changes = 0;
    QObject::connect(slot, &AlongsideApprovalsSlot::roomChanged, [&] { ++changes; });
    slot->setCollapsed(true);
    pumpEvents();
    // Folding switches between two known heights. It changes reservedHeight but neither roomFor
    // value, so roomChanged stays silent.
    EXPECT_EQ(changes, 0) << "what either form needs stays";
    EXPECT_EQ(slot->reservedHeight(), collapsed);
    EXPECT_EQ(slot->roomFor(false), whole) << "the whole card's room is still known";
    const CollapsedApprovalCard *folded = slot->spot()->collapsedCard();
    ASSERT_TRUE(folded);
    EXPECT_TRUE(folded->isVisible());
    EXPECT_FALSE(slot->spot()->card()->isVisible());
    EXPECT_FALSE(slot->spot()->nextLink()->isVisible());
    const auto *source = folded->findChild<QLabel *>(QStringLiteral("approval-source"));
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->text().startsWith(QStringLiteral("From another thread: Reading list")))
        << source->text().toStdString();
    // Plain text keeps any markup in a thread's name from being rendered.
    EXPECT_EQ(source->textFormat(), Qt::PlainText);
    saveGrab(home, QStringLiteral("AlongsideApprovalsSlot-collapsed"));

    slot->setCollapsed(false);
    EXPECT_EQ(slot->reservedHeight(), whole);
    EXPECT_TRUE(slot->spot()->card()->isVisible());
}

// The question is loaded into the stores under k-1, the id that the approval's source carries,
// before the approval is shown.
TEST_F(AlongsideApprovalsSlotTest, AKeyQuestionOpensTheWrittenAnswerSheet)
{
    stores.questions = {ApprovalSourceStores::question(QStringLiteral("k-1"))};
    stores.load();
    publish();
    approvals->update({sourceApproval(QStringLiteral("k"), AlongsideApprovalKeyQuestionSource{QStringLiteral("k-1")})});
    AlongsideApprovalsSlot *slot = placeSlot();
    ASSERT_TRUE(slot->spot());
    auto *write = slot->spot()->findChild<QAbstractButton *>(QStringLiteral("write-answer"));
    ASSERT_TRUE(write);
    QTest::mouseClick(write, Qt::LeftButton);
    auto *sheet = qobject_cast<KeyQuestionAnswerSheet *>(slot->writingSheet());
    ASSERT_TRUE(sheet);

    QTest::keyClicks(sheet->findChild<QWidget *>(QStringLiteral("key-question-answer")), QStringLiteral("Friday"));
    sheet->submit();
    // The answer is accepted through the event loop and not inside submit, so the test pumps until
    // the sheet has gone.
    pumpUntil([&] { return !slot->writingSheet(); });
    EXPECT_FALSE(slot->writingSheet()) << "an accepted answer closes the sheet";
    // The answered approval can still be read from showing() because the fixture's scheduler drops
    // the delayed step that would move it on.
    EXPECT_EQ(approvals->showing()->phase.outcome.kind, AlongsideApprovalsOutcome::Kind::answered);
}

} // namespace
} // namespace quorell::test
