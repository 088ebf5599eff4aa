/*
 * Drives an AlongsideApprovalSpot in a real window against a real AlongsideApprovals queue, and
 * checks which card it shows, what its buttons report, how it moves and where the keyboard goes.
 * The queue gets a fixed clock and a scheduler that parks delayed actions in a list, so a test
 * decides when time passes. Approvals go in through update, and settle lets the spot react. An
 * answered card is taken away by runScheduled, finishMotion and runScheduled, in that order. The
 * spot's callbacks read and write plain fixture fields that play the host.
 */
#include "ui/cards/AlongsideApprovalSpot.h"

#include "viewmodels/approvals/AlongsideApprovals.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/cards/ApprovalCardTestSupport.h"
#include "ui/cards/AlongsideApprovalSpotMotion.h"
#include "ui/cards/ApprovalBlock.h"
#include "ui/cards/ApprovalBlockButtons.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Kind = AlongsideApprovalsPhase::Kind;

// A spot over a real queue whose delayed steps the test runs by hand.
class AlongsideApprovalSpotTest : public ::testing::Test
{
protected:
    // The scheduler drops the delay and stores the action, so no delayed step of the queue runs
    // while a test waits for the window or pumps events. The stretch above the spot keeps it at
    // the bottom of the column.
    AlongsideApprovalSpotTest()
        : approvals([] { return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); },
            [this](double, std::function<void()> action) { scheduled.append(std::move(action)); }, 3)
    {
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(12, 12, 12, 12);
        column->addStretch(1);
        spot = new AlongsideApprovalSpot(approvals, actions());
        column->addWidget(spot);
        // The layout takes 12 on the left and 12 on the right, so a width of 262 + 24 leaves 262
        // for the spot.
        window.resize(262 + 24, 420);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The callbacks capture the fixture and look at its fields when called, so a test can change
    // errors or answered after the spot has been built.
    AlongsideApprovalSpotActions actions()
    {
        return {
            .errorText = [this](const AlongsideApproval &a) -> std::optional<QString> {
                // A missing id yields an empty string from value(), so no entry and an empty entry
                // both mean that there is no error to show.
                return errors.value(a.id).isEmpty() ? std::nullopt : std::optional(errors.value(a.id));
            },
            .isAnswered = [this](const AlongsideApproval &a) { return answered.contains(a.id); },
            .onApprove = [this](const AlongsideApproval &a) { calls.append(QStringLiteral("approve ") + a.id); },
            .onDeny = [this](const AlongsideApproval &a) { calls.append(QStringLiteral("deny ") + a.id); },
            .onChoose = [this](const AlongsideApproval &a,
                            const QString &c) { calls.append(QStringLiteral("choose ") + a.id + u' ' + c); },
            .onAnswer =
                [this](const AlongsideApproval &a, const ApprovalCardAction &action) {
                    calls.append(QStringLiteral("answer ") + a.id + u' ' + action.choice);
                },
            .onWrite = [this](const AlongsideApproval &a) { calls.append(QStringLiteral("write ") + a.id); },
        };
    }

    // A handler run in one pass can post further events, so a single pass could leave the spot
    // half updated.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Jumps to the end of the card's animation instead of waiting for it. Setting a running
    // animation to its full duration also stops it, so whatever hangs on its end takes place here.
    void finishMotion()
    {
        if (QVariantAnimation *motion = spot->drift() ? spot->drift()->motion() : nullptr)
            motion->setCurrentTime(motion->duration());
        settle();
    }

    // Runs one round of delayed steps. The list is emptied before the loop, so a step that
    // schedules another appends to the fresh list, not to the one being walked, and the new step
    // waits for the next call.
    void runScheduled()
    {
        const auto actions = std::exchange(scheduled, {});
        for (const auto &action : actions)
            action();
        settle();
    }

    // Needs a card to be showing, and searches the current one, so look the button up again after
    // the spot has changed cards.
    QAbstractButton *cardButton(const QString &name) const { return spot->card()->findChild<QAbstractButton *>(name); }
    // Asks whether the link would show if the spot did, which leaves the state of the window out
    // of the answer.
    bool nextShown() const { return spot->nextLink()->isVisibleTo(spot); }

    // Must stay above approvals, whose scheduler appends to it. Members are destroyed in reverse
    // order, so the window and its spot go first, then the queue, then this list.
    QList<std::function<void()>> scheduled;
    AlongsideApprovals approvals;
    test::AppTheme appTheme;
    QWidget window;
    // Owned by the window, which became its parent when the layout took it in.
    AlongsideApprovalSpot *spot = nullptr;
    QHash<QString, QString> errors;
    QSet<QString> answered;
    QStringList calls;
};

AlongsideApproval spotTurn(const QString &id, bool withSummary = false)
{
    AlongsideApproval approval = test::turnApproval(id);
    if (withSummary)
        approval.summary = QStringLiteral("Runs ./deploy.sh against production.");
    return approval;
}

AlongsideApproval spotSlackDraft()
{
    AlongsideApproval approval =
        test::approvalFrom(QStringLiteral("slack:d1"), AlongsideApprovalSlackDraftSource{QStringLiteral("d1")});
    approval.summary = QStringLiteral("Thanks, shipping it today.");
    return approval;
}

// The link leaves out the approval on show: two in the queue read as "1 more waiting", three as "2
// more waiting".
TEST_F(AlongsideApprovalSpotTest, NothingShowsWithoutAnApprovalAndTheLinkCountsTheWaitingOnes)
{
    EXPECT_EQ(spot->card(), nullptr);
    EXPECT_FALSE(nextShown());

    approvals.update({spotTurn(QStringLiteral("a#1")), spotTurn(QStringLiteral("b#1"))});
    settle();
    ASSERT_NE(spot->card(), nullptr);
    EXPECT_EQ(spot->card()->inputs().approval.id, QStringLiteral("a#1"));
    EXPECT_EQ(spot->card()->inputs().maxTextHeight, 240);
    ASSERT_TRUE(nextShown());
    EXPECT_EQ(spot->nextLink()->text(), QStringLiteral("1 more waiting"));
    EXPECT_EQ(spot->nextLink()->accessibleDescription(), QStringLiteral("Shows the next approval"));

    // An update hands over the whole list, so the approvals that are to stay are passed again
    // beside the new one.
    approvals.update(
        {spotTurn(QStringLiteral("a#1")), spotTurn(QStringLiteral("b#1")), spotTurn(QStringLiteral("c#1"))});
    settle();
    EXPECT_EQ(spot->nextLink()->text(), QStringLiteral("2 more waiting"));
    finishMotion();
    test::grabAndSave(window, QStringLiteral("AlongsideApprovalSpot"));

    // An emptied queue lets go of its card in stages: a round of delayed steps, the motion out,
    // then another round. The checks below hold after all three.
    approvals.update({});
    runScheduled();
    finishMotion();
    runScheduled();
    EXPECT_EQ(approvals.showing(), std::nullopt);
    EXPECT_EQ(spot->card(), nullptr);
    EXPECT_FALSE(nextShown());
    EXPECT_EQ(AlongsideApprovalSpot::waitingText(12), QStringLiteral("12 more waiting"));
}

// The write button is found in the card of each kind, so the test asks whether it is visible and
// not whether it exists.
TEST_F(AlongsideApprovalSpotTest, OnlyKeyQuestionsOfferAWrittenAnswer)
{
    struct Case
    {
        AlongsideApproval approval;
        bool writes;
    };
    const Case cases[] = {
        {spotTurn(QStringLiteral("t#1")), false},
        {test::approvalFrom(QStringLiteral("memory:m"), AlongsideApprovalMemoryProposalSource{QStringLiteral("m")}),
            false},
        {spotSlackDraft(), false},
        {test::approvalFrom(QStringLiteral("key-question:k"), AlongsideApprovalKeyQuestionSource{QStringLiteral("k")}),
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.approval.id.toStdString());
        approvals.update({c.approval});
        settle();
        ASSERT_NE(spot->card(), nullptr);
        ASSERT_EQ(spot->card()->inputs().approval.id, c.approval.id);
        QAbstractButton *write = cardButton(QStringLiteral("write-answer"));
        EXPECT_EQ(write->isVisibleTo(spot->card()), c.writes);
        if (c.writes) {
            QTest::mouseClick(write, Qt::LeftButton);
            EXPECT_EQ(calls.last(), QStringLiteral("write key-question:k"));
        }
        // Clears the queue before the next case. If the old card stayed, the id check at the top
        // of the loop would stop the test.
        approvals.update({});
        runScheduled();
        runScheduled();
    }
}

TEST_F(AlongsideApprovalSpotTest, AnswersCarryTheShownApprovalAndItsHostTexts)
{
    AlongsideApproval first = spotTurn(QStringLiteral("a#1"));
    approvals.update({first});
    settle();
    // Both clicks get through because onApprove merely records the call. The queue is never told
    // that an answer began, so the card keeps its buttons live.
    QTest::mouseClick(cardButton(QStringLiteral("approve")), Qt::LeftButton);
    QTest::mouseClick(cardButton(QStringLiteral("deny")), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("approve a#1"), QStringLiteral("deny a#1")}));

    // The same approval with new fields keeps its card and answers with them.
    ApprovalBlock *card = spot->card();
    first.choices = {QStringLiteral("Now"), QStringLiteral("Later")};
    errors.insert(first.id, QStringLiteral("Couldn't confirm your answer. Try again."));
    approvals.update({first});
    settle();
    // Compares pointers: an update with the same id must change the card in place, not build a new
    // one.
    EXPECT_EQ(spot->card(), card);
    EXPECT_EQ(card->inputs().errorText, QStringLiteral("Couldn't confirm your answer. Try again."));
    QTest::mouseClick(cardButton(QStringLiteral("choice-Later")), Qt::LeftButton);
    EXPECT_EQ(calls.last(), QStringLiteral("choose a#1 Later"));

    // What the host reads changed elsewhere: refresh applies it.
    answered.insert(first.id);
    spot->refresh();
    EXPECT_TRUE(card->inputs().actionsDisabled);
    EXPECT_FALSE(cardButton(QStringLiteral("choice-Now"))->isEnabled());
}

// Follows one approval through answered and leaving to the arrival of the next, one delayed round
// at a time. The link is hidden in both phases although b#1 is still waiting.
TEST_F(AlongsideApprovalSpotTest, ASettledCardHidesTheLinkThenDriftsOut)
{
    approvals.update({spotTurn(QStringLiteral("a#1")), spotTurn(QStringLiteral("b#1"))});
    settle();
    // The arrival has to finish first, since the resting pose CardPose{} is reached at its end.
    finishMotion();
    EXPECT_EQ(spot->drift()->pose(), CardPose{});
    approvals.beginAnswering(QStringLiteral("a#1"));
    approvals.finishAnswering(QStringLiteral("a#1"), {.kind = AlongsideApprovalsOutcome::Kind::approved});
    settle();
    EXPECT_EQ(spot->card()->inputs().phase.kind, Kind::answered);
    EXPECT_FALSE(nextShown());
    test::grabAndSave(window, QStringLiteral("AlongsideApprovalSpotAnswered"));

    // Past the hold the card leaves: it fades and drifts left and down.
    runScheduled();
    ASSERT_EQ(approvals.showing()->phase.kind, Kind::leaving);
    EXPECT_TRUE(spot->drift()->isLeaving());
    EXPECT_FALSE(nextShown());
    finishMotion();
    // Opacity 0 with an offset of 8 to the left and 18 down, as y grows downwards in Qt.
    EXPECT_EQ(spot->drift()->pose(), (CardPose{0, QPointF(-8, 18)}));

    // Then the next one moves in from the right and below.
    runScheduled();
    ASSERT_EQ(approvals.showing()->approval.id, QStringLiteral("b#1"));
    EXPECT_EQ(spot->card()->inputs().approval.id, QStringLiteral("b#1"));
    EXPECT_FALSE(spot->drift()->isLeaving());
    // Rewinds the arrival to its first frame, because the events pumped by runScheduled may
    // already have moved it on.
    spot->drift()->motion()->setCurrentTime(0);
    EXPECT_EQ(spot->drift()->pose(), (CardPose{0, QPointF(10, 14)}));
    finishMotion();
    EXPECT_EQ(spot->drift()->pose(), CardPose{});
}

// A person answering from the keyboard keeps it: on the card while the
// answer is in flight, then on the next card, then handed to the host.
TEST_F(AlongsideApprovalSpotTest, TheKeyboardStaysWithTheApprovalsAnsweredAndThenGoesToTheHost)
{
    // Sits right after the spot in the window, so it is the field that would get the keyboard if
    // focus simply passed along when the card goes.
    auto *after = new QLineEdit(&window);
    window.layout()->addWidget(after);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int released = 0;
    auto *host = new QLineEdit(&window);
    window.layout()->addWidget(host);
    QObject::connect(spot, &AlongsideApprovalSpot::focusReleased, [&] {
        ++released;
        host->setFocus(Qt::OtherFocusReason);
    });
    // isAncestorOf is false for the widget itself, so a card that holds the focus directly needs
    // its own comparison.
    const auto focusInCard = [&] {
        QWidget *focused = QApplication::focusWidget();
        return spot->card() && focused && (focused == spot->card() || spot->card()->isAncestorOf(focused));
    };
    // Answers one approval by keyboard and carries it through to its removal. A failed ASSERT in
    // here leaves the lambda but not the test, so the checks after each call still run.
    const auto answer = [&](const QString &id) {
        QAbstractButton *approve = cardButton(QStringLiteral("approve"));
        approve->setFocus(Qt::TabFocusReason);
        QTest::keyClick(approve, Qt::Key_Space);
        ASSERT_EQ(calls.last(), QStringLiteral("approve ") + id);
        // The host's answered mark is set before the queue starts answering, so the card finds
        // both when it is next updated.
        answered.insert(id);
        approvals.beginAnswering(id);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), spot->card()) << "held by the card while its answers are disabled";
        approvals.finishAnswering(id, {.kind = AlongsideApprovalsOutcome::Kind::approved});
        settle();
        runScheduled();
        finishMotion();
        runScheduled();
    };

    approvals.update({spotTurn(QStringLiteral("a#1")), spotTurn(QStringLiteral("b#1"))});
    settle();
    answer(QStringLiteral("a#1"));
    ASSERT_EQ(spot->card()->inputs().approval.id, QStringLiteral("b#1"));
    EXPECT_TRUE(focusInCard()) << "the next approval takes the keyboard";
    EXPECT_EQ(released, 0);

    // Drops a#1 from the list, so that b#1 is the last approval and nothing can take the keyboard
    // after it.
    approvals.update({spotTurn(QStringLiteral("b#1"))});
    settle();
    answer(QStringLiteral("b#1"));
    EXPECT_EQ(spot->card(), nullptr);
    EXPECT_EQ(released, 1) << "the last one hands the keyboard to its host";
    EXPECT_TRUE(host->hasFocus()) << "not sent on to what followed the card";
}

TEST_F(AlongsideApprovalSpotTest, UnderReducedMotionCardsOnlyFade)
{
    // Set before the first approval comes in, so that the arrival is covered as well as the
    // leaving.
    spot->setReducesMotion(true);
    approvals.update({spotTurn(QStringLiteral("a#1")), spotTurn(QStringLiteral("b#1"))});
    settle();
    spot->drift()->motion()->setCurrentTime(0);
    EXPECT_EQ(spot->drift()->pose(), (CardPose{0, QPointF()}));
    finishMotion();
    approvals.beginAnswering(QStringLiteral("a#1"));
    approvals.finishAnswering(QStringLiteral("a#1"), {.kind = AlongsideApprovalsOutcome::Kind::denied});
    runScheduled();
    ASSERT_TRUE(spot->drift()->isLeaving());
    // Halfway out the card must still be partly visible and exactly in place, which rules out both
    // a sudden cut and a small drift.
    spot->drift()->motion()->setCurrentTime(spot->drift()->motion()->duration() / 2);
    EXPECT_EQ(spot->drift()->pose().offset, QPointF());
    EXPECT_GT(spot->drift()->pose().opacity, 0);
    finishMotion();
    EXPECT_EQ(spot->drift()->pose(), (CardPose{0, QPointF()}));
}

// Details opened or closed by hand are forgotten when the card is rotated away: the turn comes
// back closed and the Slack draft comes back open, each against what was last clicked.
TEST_F(AlongsideApprovalSpotTest, RotatingAwayAndBackOpensTheCardFresh)
{
    approvals.update({spotTurn(QStringLiteral("a#1"), true), spotSlackDraft()});
    settle();
    ApprovalBlock *turnCard = spot->card();
    EXPECT_FALSE(turnCard->showsDetails());
    QTest::mouseClick(cardButton(QStringLiteral("details")), Qt::LeftButton);
    EXPECT_TRUE(turnCard->showsDetails());

    QTest::mouseClick(spot->nextLink(), Qt::LeftButton);
    settle();
    ASSERT_EQ(spot->card()->inputs().approval.id, QStringLiteral("slack:d1"));
    // A Slack draft opens with its details out.
    EXPECT_TRUE(spot->card()->showsDetails());
    QTest::mouseClick(cardButton(QStringLiteral("details")), Qt::LeftButton);
    EXPECT_FALSE(spot->card()->showsDetails());
    finishMotion();
    test::grabAndSave(window, QStringLiteral("AlongsideApprovalSpotSlack"));

    // With two approvals in the queue, the link wraps round from the second to the first.
    QTest::mouseClick(spot->nextLink(), Qt::LeftButton);
    settle();
    ASSERT_EQ(spot->card()->inputs().approval.id, QStringLiteral("a#1"));
    EXPECT_FALSE(spot->card()->showsDetails());
    QTest::mouseClick(spot->nextLink(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(spot->card()->showsDetails());
}

} // namespace
} // namespace quorell
