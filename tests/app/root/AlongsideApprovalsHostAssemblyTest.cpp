/*
 * Opens a demo thread through the navigator, checks that its waiting memory proposal shows as a
 * card beside the conversation, and approves it with a click. The home publishes the approvals
 * object through the environment; the slot in the thread's screen shows the card, and the
 * published object tells how the answer ended. Each step waits for the one before: the selected
 * wyrle, then the thread's screen with its card, then the outcome.
 */
#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "models/workspace/WorkspaceTab.h"
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/cards/AlongsideApprovalSpot.h"
#include "ui/cards/AlongsideApprovalSpotMotion.h"
#include "ui/cards/AlongsideApprovalsSlot.h"
#include "ui/cards/ApprovalBlock.h"
#include "ui/focus/EnvironmentValues.h"
#include "ui/thread/EnhancedChatView.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The demo's "Weekly planning", whose memory proposal waits for an answer.
const QString approvalsDemoThread = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
const QString approvalsDemoWyrle = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");

TEST(AlongsideApprovalsHostAssembly, TheDemoThreadShowsItsPendingProposalBesideTheConversation)
{
    fake::FakeBackend backend;
    fake::serveDemo(backend);
    ASSERT_TRUE(backend.listen());
    const QTemporaryDir folder;
    const std::unique_ptr<AppRoot> root = test::makeTestRoot(folder, test::demoKeys(backend));
    const QPointer<HomeView> home = test::openDemoHome(*root);
    ASSERT_TRUE(home);
    ASSERT_TRUE(environmentValue<AlongsideApprovalsKey>(home.data())) << "the home publishes its approvals";

    ShellNavigator &navigator = home->controller().navigator();
    // The home can show before a wyrle is selected, so the thread is opened only once its own
    // wyrle is the selected one.
    ASSERT_TRUE(test::pumpUntil([&] { return navigator.selectedWyrleId() == approvalsDemoWyrle; }));
    // The id, the wyrle and the title are enough to make a tab from; the thread isn't fetched
    // first.
    Thread thread;
    thread.id = approvalsDemoThread;
    thread.wyrleId = approvalsDemoWyrle;
    thread.title = QStringLiteral("Weekly planning");
    const std::optional<WorkspaceTab> tab = WorkspaceTab::from(WorkspaceTabType::thread(thread));
    ASSERT_TRUE(tab);
    navigator.openPlace(*tab, approvalsDemoWyrle);

    QPointer<AlongsideApprovalsSlot> slot;
    // The screen, the slot, the spot and the card may each be missing at first, so each is tested
    // before the next is reached through it.
    ASSERT_TRUE(test::pumpUntil([&] {
        const auto *screen = root->mainWindow().findChild<EnhancedChatView *>();
        slot = screen ? screen->findChild<AlongsideApprovalsSlot *>(QStringLiteral("AlongsideApprovalsSlot")) : nullptr;
        return slot && slot->spot() && slot->spot()->card() && slot->isVisible();
    }));
    ApprovalBlock *card = slot->spot()->card();
    EXPECT_EQ(card->inputs().approval.id, QStringLiteral("memory:demo-memory-proposal-1"));
    EXPECT_EQ(card->inputs().approval.threadTitle, QStringLiteral("Weekly planning"));
    // Puts the card's motion at its end, so that the grab and the click meet it at rest. Without a
    // drift or a motion there is nothing to finish.
    if (QVariantAnimation *motion = slot->spot()->drift() ? slot->spot()->drift()->motion() : nullptr)
        motion->setCurrentTime(motion->duration());
    test::pumpEvents();
    test::saveGrab(root->mainWindow(), QStringLiteral("AlongsideApprovals-demo-thread"));

    // Approving reviews the proposal on the backend and settles the card.
    auto *approve = card->findChild<QAbstractButton *>(QStringLiteral("approve"));
    ASSERT_TRUE(approve);
    QTest::mouseClick(approve, Qt::LeftButton);
    const QPointer<AlongsideApprovals> approvals = *environmentValue<AlongsideApprovalsKey>(home.data());
    // Ends on the first phase that is no longer asking, whatever the answer was; the check after
    // it tells an approval from other outcomes.
    ASSERT_TRUE(test::pumpUntil([&] {
        return approvals->showing() && approvals->showing()->phase.kind != AlongsideApprovalsPhase::Kind::asking;
    }));
    EXPECT_EQ(approvals->showing()->phase.outcome.kind, AlongsideApprovalsOutcome::Kind::approved);

    ASSERT_TRUE(test::signOutOfDemoHome(*root));
}

} // namespace
} // namespace quorell
