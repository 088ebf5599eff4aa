/*
 * Turns activity items into waiting rows with makeWaitingRow and checks their names, texts, clicks
 * and reuse. A real ActivityPageModel sits over the fixture's stores, and its opening callback
 * records tabs in openedTabs instead of showing them. The draw helper hands the widget kept under
 * an item's id back to the row builder, so drawing the same items twice shows whether rows are
 * updated in place. Each test calls makeModel() first, and store data is set and loaded before the
 * items made from it are drawn.
 */
#include "ui/activity/ActivityRows.h"

#include "models/activity/ActivityItem.h"
#include "models/workspace/WorkspaceTab.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/activity/ActivityModelFixture.h"
#include "ui/activity/ActivityCard.h"
#include "ui/activity/ActivityRowButton.h"
#include "ui/activity/BudgetAlertCard.h"
#include "ui/activity/WyrleInviteCard.h"
#include "ui/cards/ApprovalBlock.h"
#include "viewmodels/activity/ActivityPageModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace quorell::test {
namespace {

// Offers two answers, once and deny. Its own id does not name the row: the block is found under
// the id of the turn that carries the request.
HermesApprovalRequest waitingRowsRequest()
{
    HermesApprovalRequest request;
    request.id = QStringLiteral("req-1");
    request.runId = QStringLiteral("run-1");
    request.evidenceVersion = 1;
    request.title = QStringLiteral("Run the database migration");
    request.actions = {QStringLiteral("once"), QStringLiteral("deny")};
    return request;
}

// A turn that waits for the person. As it stands it is drawn as a question; setting its approval
// field gives the data for an approval row.
ActivityTurn waitingRowsTurn(const QString &turnId, const QString &threadId)
{
    ActivityTurn turn;
    turn.threadId = threadId;
    turn.turnId = turnId;
    turn.status = QStringLiteral("awaiting_user");
    return turn;
}

// The wyrle id and token are derived from the id, so invites with different ids share neither: "a"
// gives "w-a" and "token-a".
ActivityWyrleInvite waitingRowsInvite(const QString &id, const QString &wyrleName)
{
    return ActivityWyrleInvite{.id = id,
        .wyrleId = QStringLiteral("w-") + id,
        .wyrleName = wyrleName,
        .role = QStringLiteral("member"),
        .invitedByName = QStringLiteral("Ann"),
        .expiresAt = QStringLiteral("2026-02-01T00:00:00Z"),
        .token = QStringLiteral("token-") + id};
}

// The waiting rows of a real page model over the activity model fixture and
// empty workspace lists, laid out in a column as the page's section does.
class WaitingRowsTest : public ActivityModelFixture
{
protected:
    // The base runs first because pageServices() dereferences the fixture's stores, which must
    // exist by then.
    void SetUp() override
    {
        ActivityModelFixture::SetUp();
        // Opening a tab only adds it to openedTabs, in the order of the calls, and the analytics
        // entry point is ignored.
        page = std::make_unique<ActivityPageModel>(
            pageServices(),
            [this](const WorkspaceTabType &tab, std::optional<AnalyticsEntryPoint>) { openedTabs.push_back(tab); },
            true);
        column.resize(520, 900);
        // The column owns this layout as well as the rows parented to it, so the plain pointers
        // kept here never need a delete in TearDown.
        layout = new QVBoxLayout(&column);
        layout->setSpacing(12);
    }

    // Clearing rows forgets the pointers but frees no widget. The page is destroyed while the
    // stores it works with still exist, and the pump lets queued work run before the base is torn
    // down.
    void TearDown() override
    {
        rows.clear();
        page.reset();
        pumpEvents();
        ActivityModelFixture::TearDown();
    }

    ActivityPageServices pageServices()
    {
        // The workspace lists are empty and never report a change, so threads and wyrles cannot be
        // looked up and rows fall back to words such as "Untitled". The approval stores are the
        // fixture's, so a test can change their data and watch the rows.
        return {
            .makeModel = [this](QObject *parent) { return new ActivityModel(modelDependencies(), parent); },
            .wyrles = [] { return QList<Wyrle>(); },
            .recentThreads = [] { return QList<Thread>(); },
            .wyrleThreads = [](const QString &) { return QList<Thread>(); },
            .observeWorkspace = [](QObject *, std::function<void()>) {},
            .analytics = service(),
            .announcer = announcer,
            .clock = clock,
            .accountId = currentUser.value_or(QString()),
            .backendUser = sessionUser,
            .proposalTitle = [](const QString &) { return std::optional<QString>(); },
            .keyQuestions = *stores.keys,
            .memoryProposals = *stores.memory,
            .slackDrafts = *stores.slack,
        };
    }

    // Builds (or updates) the row of each item, keyed by id, as the page does.
    void draw(const QList<ActivityItem> &items)
    {
        ActivityRowContext context{.page = *page, .compact = false};
        for (const ActivityItem &item : items) {
            // An id not drawn before yields null, which asks makeWaitingRow for a new widget.
            QWidget *reused = rows.value(item.id());
            QWidget *row = makeWaitingRow(item, context, reused, &column);
            // The same pointer coming back means the row was updated in place and already has its
            // spot in the layout. A different one replaces the old widget, and deleting null on a
            // first draw does nothing. A replacement is added at the end, not where the old row
            // was, and rows of items left out of a later call stay.
            if (row != reused) {
                delete reused;
                layout->addWidget(row);
            }
            rows.insert(item.id(), row);
        }
        fit();
    }

    // As tall as the rows want, as in the page's scroll area.
    void fit()
    {
        // Pending events come first, as they may still change the rows. Invalidating then drops
        // cached sizes, so the height is worked out afresh for the fixed width of 520; wrapped
        // text makes it depend on that width.
        pumpEvents();
        layout->invalidate();
        layout->activate();
        column.resize(520, layout->totalHeightForWidth(520));
    }

    // Only widgets under the column are found, so a row has to be parented to it. The result is
    // null when the name or the type does not match.
    template <typename T = QWidget>
    T *named(const QString &name) const
    {
        return column.findChild<T *>(name);
    }

    std::unique_ptr<ActivityPageModel> page;
    std::vector<WorkspaceTabType> openedTabs;
    QWidget column;
    QVBoxLayout *layout = nullptr;
    QHash<QString, QWidget *> rows;
};

TEST_F(WaitingRowsTest, EveryKindHasItsRowWithTheItemsId)
{
    makeModel();
    // The data is set before load(), so the stores already hold these entries when their rows are
    // drawn.
    stores.proposals = {ApprovalSourceStores::proposal(QStringLiteral("m-1"), activityThread(1))};
    stores.drafts = {ApprovalSourceStores::draft(QStringLiteral("s-1"), activityThread(1))};
    stores.questions = {ApprovalSourceStores::question(QStringLiteral("k-1"))};
    stores.load();

    ActivityTurn approval = waitingRowsTurn(QStringLiteral("turn-a"), activityThread(1));
    approval.approval = waitingRowsRequest();
    const ActivityTurn question = waitingRowsTurn(QStringLiteral("turn-q"), activityThread(1));
    // No thread id is set, which leaves the row with nothing to open and so disabled.
    PendingSharedProposal unopenable;
    unopenable.id = QStringLiteral("p-1");
    unopenable.wyrleId = QStringLiteral("w1");
    unopenable.stage = QStringLiteral("final");
    // 42.5 of a budget of 50 is 85 percent, which is past the threshold of 80.
    const ActivityBudgetAlert alert{.provider = QStringLiteral("openai"),
        .thresholdPercentage = 80,
        .usageAtAlert = 42.5,
        .budgetAmount = 50,
        .alertSentAt = QStringLiteral("2026-01-01T00:00:00Z")};
    // The question's turn is used a second time as a moving item. The two item ids differ, so each
    // has its own entry in rows and the moving one does not replace the question.
    draw({ActivityItem::approval(approval), ActivityItem::question(question),
        ActivityItem::memoryProposal(stores.proposals[0]), ActivityItem::slackDraft(stores.drafts[0]),
        ActivityItem::sharedProposal(unopenable), ActivityItem::keyQuestion(stores.questions[0]),
        ActivityItem::invite(waitingRowsInvite(QStringLiteral("i-1"), QStringLiteral("Garden"))),
        ActivityItem::budgetAlert(alert), ActivityItem::moving(question)});
    column.show();

    EXPECT_TRUE(named<ApprovalBlock>(QStringLiteral("activity-approval:turn-a")));
    EXPECT_TRUE(named<ApprovalBlock>(QStringLiteral("activity-memory-proposal:m-1")));
    EXPECT_TRUE(named<ApprovalBlock>(QStringLiteral("activity-slack-draft:s-1")));
    auto *keyQuestion = named<ApprovalBlock>(QStringLiteral("activity-key-question:k-1"));
    ASSERT_TRUE(keyQuestion);
    // Looked up inside the block, so a button of another row could not satisfy the check.
    EXPECT_TRUE(keyQuestion->findChild<QWidget *>(QStringLiteral("write-answer"))) << "key questions can be written";

    auto *questionRow = named<ActivityRowButton>(QStringLiteral("activity-question:turn-q"));
    ASSERT_TRUE(questionRow);
    const ActivityCard *questionCard = questionRow->findChild<ActivityCard *>();
    EXPECT_EQ(questionCard->contents().title, QStringLiteral("Untitled")) << "a thread nobody here knows";
    EXPECT_EQ(questionCard->contents().wyrle, QStringLiteral("a wyrle"));
    EXPECT_EQ(questionCard->contents().detail, QStringLiteral("Waiting for your answer"));

    auto *proposalRow = named<ActivityRowButton>(QStringLiteral("activity-shared-proposal:p-1"));
    ASSERT_TRUE(proposalRow);
    EXPECT_FALSE(proposalRow->isEnabled()) << "no thread to open";
    EXPECT_EQ(proposalRow->findChild<ActivityCard *>()->contents().title, QStringLiteral("Shared proposal"));
    // The wording follows the stage set above, "final".
    EXPECT_EQ(proposalRow->findChild<ActivityCard *>()->contents().detail,
        QStringLiteral("Final version waiting for your approval"));
    EXPECT_EQ(proposalRow->accessibleDescription(), QStringLiteral("Opens the proposal"));

    EXPECT_TRUE(qobject_cast<WyrleInviteCard *>(rows.value(QStringLiteral("invite:i-1"))));
    // The alert's id is matched by its prefix alone. With no such key the lookup ends in null, and
    // the check fails without a crash.
    EXPECT_TRUE(qobject_cast<BudgetAlertCard *>(rows.value(rows.keys().filter(QStringLiteral("budget:")).value(0))));
    // The row builder still returns a widget for such an item, so rows holds no null for it, but
    // the widget takes up no height.
    EXPECT_EQ(rows.value(QStringLiteral("moving:turn-q"))->height(), 0) << "not a waiting item";

    // The question opens its thread; the budget alert the budget page.
    QTest::mouseClick(questionRow, Qt::LeftButton);
    QTest::mouseClick(rows.value(rows.keys().filter(QStringLiteral("budget:")).value(0)), Qt::LeftButton);
    // The size is asserted before indexing. Tabs are recorded in click order, so the question's
    // thread comes first and the budget page second.
    ASSERT_EQ(openedTabs.size(), 2);
    ASSERT_TRUE(openedTabs[0].threadPayload());
    EXPECT_EQ(openedTabs[0].threadPayload()->id, activityThread(1)) << "opened as a placeholder";
    EXPECT_EQ(openedTabs[1], WorkspaceTabType::budget());
    grabAndSave(column, QStringLiteral("WaitingRows"));
}

TEST_F(WaitingRowsTest, AnInvitationShowsOnlyItsOwnAcceptanceAndTheRowIsUpdatedInPlace)
{
    makeModel();
    // Two invitations are needed to see that state kept for one does not show on the other.
    const QList<ActivityItem> items{ActivityItem::invite(
                                        waitingRowsInvite(QStringLiteral("a"), QStringLiteral("Garden"))),
        ActivityItem::invite(waitingRowsInvite(QStringLiteral("b"), QStringLiteral("Orchard")))};
    draw(items);
    auto *first = qobject_cast<WyrleInviteCard *>(rows.value(QStringLiteral("invite:a")));
    auto *second = qobject_cast<WyrleInviteCard *>(rows.value(QStringLiteral("invite:b")));
    ASSERT_TRUE(first && second);

    // Page state is keyed by invite id: "a" is being accepted while "b" has failed. Each card has
    // to pick out its own entry.
    page->updateState([](ActivityPageState &state) {
        state.acceptingInviteIds.insert(QStringLiteral("a"));
        state.inviteActionErrors.insert(QStringLiteral("b"),
            QStringLiteral("This invitation has expired or was revoked."));
    });
    // The items are unchanged, so any difference comes from the page state, which this second draw
    // carries into the cards.
    draw(items);
    EXPECT_EQ(rows.value(QStringLiteral("invite:a")), first) << "updated in place";
    EXPECT_TRUE(first->isAccepting());
    EXPECT_EQ(first->actionError(), std::nullopt);
    EXPECT_FALSE(second->isAccepting());
    EXPECT_EQ(second->actionError(), QStringLiteral("This invitation has expired or was revoked."));
    column.show();
    // The earlier fit ran while the column was hidden; this one gives the picture its final
    // height.
    fit();
    grabAndSave(column, QStringLiteral("WaitingRowsInvitations"));
}

TEST_F(WaitingRowsTest, AMemoryProposalIsAnsweredThroughItsStoreAndShowsTheOutcome)
{
    makeModel();
    stores.proposals = {ApprovalSourceStores::proposal(QStringLiteral("m-1"), activityThread(1))};
    stores.load();
    draw({ActivityItem::memoryProposal(stores.proposals[0])});
    auto *block = named<ApprovalBlock>(QStringLiteral("activity-memory-proposal:m-1"));
    ASSERT_TRUE(block);
    column.show();

    // The approved copy is put in place before the click, so that it is there when the store's
    // review asks for the result. The row on screen was drawn from the earlier one.
    MemoryProposal reviewed = stores.proposals[0];
    reviewed.status = QStringLiteral("approved");
    stores.proposals = {reviewed};
    QTest::mouseClick(block->findChild<QAbstractButton *>(QStringLiteral("approve")), Qt::LeftButton);
    // The review ends some time after the click, so the test polls. While the list is empty
    // value(0) gives a default proposal, where plain indexing would go out of range.
    ASSERT_TRUE(pumpUntil([&] { return stores.memory->proposals().value(0).status == u"approved"; }));
    // Drawn from the store's list, which now carries the answer. The id is still m-1, so the same
    // block is expected back, now in its answered phase.
    draw({ActivityItem::memoryProposal(stores.memory->proposals()[0])});
    EXPECT_EQ(named<ApprovalBlock>(QStringLiteral("activity-memory-proposal:m-1")), block);
    EXPECT_EQ(block->inputs().phase.kind, AlongsideApprovalsPhase::Kind::answered);
    EXPECT_EQ(block->inputs().phase.outcome.kind, AlongsideApprovalsOutcome::Kind::approved);
}

TEST_F(WaitingRowsTest, AStoreThatFailedToLoadOffersToTryAgain)
{
    makeModel();
    // Failure rows belong to a store and not to an item, so they bypass draw and are added to the
    // layout by hand. The null argument says that there is no earlier row to reuse.
    ActivityRowContext context{.page = *page, .compact = false};
    QWidget *memory = makeStoreFailureRow(ActivityStoreFailure::memoryProposals, context, nullptr, &column);
    QWidget *slack = makeStoreFailureRow(ActivityStoreFailure::slackDrafts, context, nullptr, &column);
    QWidget *keys = makeStoreFailureRow(ActivityStoreFailure::keyQuestions, context, nullptr, &column);
    layout->addWidget(memory);
    layout->addWidget(slack);
    layout->addWidget(keys);
    fit();
    // Handing the existing row back in must return that same widget, the rule that item rows
    // follow too.
    EXPECT_EQ(makeStoreFailureRow(ActivityStoreFailure::slackDrafts, context, slack, &column), slack);
    column.show();

    EXPECT_EQ(memory->findChild<QLabel *>()->text(), QStringLiteral("Couldn't load memory proposals."));
    EXPECT_EQ(keys->findChild<QLabel *>()->text(), QStringLiteral("Couldn't load questions from your agents."));
    auto *retry = named<QAbstractButton>(QStringLiteral("activity-slack-drafts-try-again"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Try again"));
    EXPECT_EQ(retry->accessibleName(), QStringLiteral("Try loading Slack messages again"));
    // The button for memory proposals is named just "proposals", unlike the label text of its row.
    EXPECT_TRUE(named<QAbstractButton>(QStringLiteral("activity-proposals-try-again")));
    EXPECT_TRUE(named<QAbstractButton>(QStringLiteral("activity-key-questions-try-again")));

    // Loads may have happened already, so the test compares with the count before the click. The
    // wait is needed because the new load need not have started when the click returns.
    const int loadsBefore = stores.slackLoads;
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return stores.slackLoads == loadsBefore + 1; }));
    grabAndSave(column, QStringLiteral("WaitingRowsStoreFailures"));
}

} // namespace
} // namespace quorell::test
