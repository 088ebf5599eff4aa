// The status sheet as a person sees it over scripted reads: the reading
// row, the batch and agent rows with their buttons, Stop All Remaining and
// when it is offered, the error alone, and Refresh on Ctrl+R.

#include "ui/assets/handoff/AssetFanoutStatusSheet.h"

#include "base/async/SharedCompletion.h"
#include "services/account/AccountSession.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/handoff/AssetFanoutSheetServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// Builds fan-out replies and plays them to the status sheet, whose reads and stop-all calls stay
// open until a test answers them. SetUp shows the sheet, which starts the first read, so a test
// begins with one open entry in reads. Refreshes and stop-all append further entries, and
// answerLast() finishes the newest one and pumps events so that the sheet can redraw. Tests then
// look for visible widgets by name, and for the buttons inside an agent's row. An agent without a
// turn or a thread is given std::nullopt for it.
AssetsAPI::FanoutChild sheetAgent(const QString &roleId, const QString &status, std::optional<QString> turnId,
    std::optional<QString> threadId)
{
    AssetsAPI::FanoutChild child;
    child.roleId = roleId;
    child.status = status;
    child.turnId = std::move(turnId);
    child.threadId = std::move(threadId);
    return child;
}

// The batch status is set apart from the agents' own, so a test can pair a stopped batch with an
// agent that is still running. The fan-out id matches the one the sheet is opened with.
AssetsAPI::FanoutResponse sheetReply(const QString &status, QList<AssetsAPI::FanoutChild> children)
{
    AssetsAPI::FanoutResponse reply;
    reply.fanoutId = QStringLiteral("f1");
    reply.sourceAssetId = QStringLiteral("asset-1");
    reply.sourceStatus = QStringLiteral("approved");
    reply.sourceReviewed = true;
    reply.targetThreadId = QStringLiteral("summary");
    reply.status = status;
    reply.children = std::move(children);
    return reply;
}

class AssetFanoutStatusSheetTest : public ::testing::Test
{
protected:
    // Signed in as the same user that the sheet's request names.
    AccountSession account{QStringLiteral("uid-1")};

    void SetUp() override
    {
        AssetFanoutStatusModel::Dependencies dependencies;
        dependencies.account = account.handle();
        // The entry is added before the wait begins, so the test can answer it through
        // reads.last(), and reads.size() counts the calls made.
        dependencies.load = [this](QString, QString, CancellationToken token) {
            reads.append(SharedCompletion<AssetsAPI::FanoutResponse>());
            return reads.last().wait(token);
        };
        // Stop-all is answered with the same kind of reply and shares the list with the reads, so
        // answerLast() serves both; the separate counter tells which call was made.
        dependencies.cancelAll = [this](QString, QString, CancellationToken token) {
            ++cancels;
            reads.append(SharedCompletion<AssetsAPI::FanoutResponse>());
            return reads.last().wait(token);
        };
        // Finishes at once with nothing recorded, since these tests look only at whether an
        // agent's stop button exists and is enabled.
        dependencies.stopTurn = [](QString, CancellationToken) -> QCoro::Task<void> { co_return; };
        // Only r1 has a known role. The other ids used below have no name to show, and the tags in
        // this one test plain display.
        Role ada;
        ada.id = QStringLiteral("r1");
        ada.name = QStringLiteral("Ada <i>Lovelace</i>");
        sheet = std::make_unique<AssetFanoutStatusSheet>(AssetFanoutStatusRequest{.fanoutId = QStringLiteral("f1"),
                                                             .firebaseUserID = QStringLiteral("uid-1"),
                                                             .wyrleId = QStringLiteral("w1")},
            QList<Role>{ada},
            AssetFanoutStatusSheet::Services{.model = std::move(dependencies),
                .appState = *services.appState,
                .announcer = services.announcer,
                .clock = services.clock});
        sheet->show();
        pumpEvents();
    }

    void TearDown() override
    {
        // The sheet goes first, so the failures sent next can't reach its widgets. They release
        // whatever is still waiting on a read, and pumping lets that unwind while the fixture's
        // members still exist.
        sheet.reset();
        for (SharedCompletion<AssetsAPI::FanoutResponse> &read : reads)
            read.fail(std::make_exception_ptr(std::runtime_error("torn down")));
        pumpEvents();
    }

    // Needs at least one entry in reads, which the first read from SetUp provides.
    void answerLast(const AssetsAPI::FanoutResponse &reply)
    {
        reads.last().finish(reply);
        pumpEvents();
    }

    // Looks through every widget of that name instead of taking the first, so a hidden one can't
    // stand in for a visible one. Null means that it is missing or hidden.
    QWidget *find(const QString &name) const
    {
        const QList<QWidget *> found = sheet->findChildren<QWidget *>(name);
        for (QWidget *widget : found) {
            if (widget->isVisibleTo(sheet.get()))
                return widget;
        }
        return nullptr;
    }

    AppTheme theme;
    AssetFanoutSheetServices services;
    QList<SharedCompletion<AssetsAPI::FanoutResponse>> reads;
    int cancels = 0;
    // Declared last and so destroyed first, before the services, the reads and the account it was
    // built on.
    std::unique_ptr<AssetFanoutStatusSheet> sheet;
};

TEST_F(AssetFanoutStatusSheetTest, ReadsOnShowThenListsTheAgentsWithTheirButtons)
{
    // Showing the sheet must start exactly one read; it is still open, so the loading row is up.
    ASSERT_EQ(reads.size(), 1);
    EXPECT_TRUE(find(QStringLiteral("asset-fanout-status-loading")));
    EXPECT_GE(sheet->minimumWidth(), 420);
    EXPECT_GE(sheet->minimumHeight(), 420);

    // Each agent is a different case: r1 has a turn and a thread, r2 has neither, and r3 has a
    // thread but no turn.
    answerLast(sheetReply(QStringLiteral("running"),
        {sheetAgent(QStringLiteral("r1"), QStringLiteral("running"), QStringLiteral("t1"), QStringLiteral("th1")),
            sheetAgent(QStringLiteral("r2"), QStringLiteral("pending"), std::nullopt, std::nullopt),
            sheetAgent(QStringLiteral("r3"), QStringLiteral("failed"), std::nullopt, QStringLiteral("th3"))}));
    EXPECT_FALSE(find(QStringLiteral("asset-fanout-status-loading")));
    QWidget *batch = find(QStringLiteral("asset-fanout-status-batch"));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->accessibleName(), QStringLiteral("Agents working"));

    QWidget *ada = find(QStringLiteral("asset-fanout-status-r1"));
    ASSERT_TRUE(ada);
    // A name that looks like markup is shown as it is.
    auto *name = ada->findChild<QLabel *>(QStringLiteral("name"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(ada->findChild<QWidget *>(QStringLiteral("status-line"))->accessibleName(),
        QStringLiteral("Ada <i>Lovelace</i>, Working"));
    // The buttons follow the ids: thread th1 gives the open button, and turn t1, still running,
    // gives the stop button.
    EXPECT_TRUE(ada->findChild<QAbstractButton *>(QStringLiteral("open-thread")));
    EXPECT_TRUE(ada->findChild<QAbstractButton *>(QStringLiteral("stop")));
    // A pending agent: no thread, no turn, no buttons; an unknown role is "Agent".
    QWidget *pending = find(QStringLiteral("asset-fanout-status-r2"));
    ASSERT_TRUE(pending);
    EXPECT_FALSE(pending->findChild<QAbstractButton *>());
    EXPECT_EQ(pending->findChild<QWidget *>(QStringLiteral("status-line"))->accessibleName(),
        QStringLiteral("Agent, Starting"));
    // Failed without a turn: didn't start, counts as remaining, thread still offered.
    QWidget *failed = find(QStringLiteral("asset-fanout-status-r3"));
    EXPECT_EQ(failed->findChild<QWidget *>(QStringLiteral("status-line"))->accessibleName(),
        QStringLiteral("Agent, Didn't start"));
    EXPECT_TRUE(failed->findChild<QAbstractButton *>(QStringLiteral("open-thread")));
    EXPECT_FALSE(failed->findChild<QAbstractButton *>(QStringLiteral("stop")));
    EXPECT_TRUE(find(QStringLiteral("asset-fanout-stop-all")));
    grabAndSave(*sheet, QStringLiteral("AssetFanoutStatusSheet-running"));

    clickThroughWindow(*find(QStringLiteral("asset-fanout-stop-all")));
    EXPECT_EQ(cancels, 1);
    // The stop-all call is still open here, so the button can't be pressed twice and the single
    // agent's stop is held back too.
    EXPECT_FALSE(find(QStringLiteral("asset-fanout-stop-all"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("asset-fanout-status-r1"))
                     ->findChild<QAbstractButton *>(QStringLiteral("stop"))
                     ->isEnabled());
    // reads now has two entries, the first read and the stop-all call, so this answers the
    // stop-all.
    answerLast(sheetReply(QStringLiteral("cancelled"),
        {sheetAgent(QStringLiteral("r1"), QStringLiteral("running"), QStringLiteral("t1"), QStringLiteral("th1")),
            sheetAgent(QStringLiteral("r2"), QStringLiteral("cancelled"), std::nullopt, std::nullopt)}));
    // A stopped batch offers no stop-all, even with an agent still running.
    EXPECT_FALSE(find(QStringLiteral("asset-fanout-stop-all")));
    EXPECT_EQ(find(QStringLiteral("asset-fanout-status-batch"))->accessibleName(), QStringLiteral("Stopped"));
}

TEST_F(AssetFanoutStatusSheetTest, AnErrorWithoutAReplyShowsAloneAndCtrlRReadsAgain)
{
    // Fails the very first read, so there is no earlier reply to keep on screen and the error
    // stands alone.
    reads.last().fail(std::make_exception_ptr(std::runtime_error("offline")));
    pumpEvents();
    EXPECT_TRUE(find(QStringLiteral("asset-fanout-status-error")));
    EXPECT_FALSE(find(QStringLiteral("asset-fanout-status-loading")));
    grabAndSave(*sheet, QStringLiteral("AssetFanoutStatusSheet-error"));

    // Qt delivers keyboard shortcuts to the active window, so being shown isn't enough for Ctrl+R.
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    // Searched for directly and not through find(), so that existing and being visible are checked
    // separately.
    auto *refresh = sheet->findChild<QAbstractButton *>(QStringLiteral("asset-fanout-status-refresh"));
    ASSERT_TRUE(refresh);
    EXPECT_TRUE(refresh->isVisible());
    QTest::keyClick(sheet.get(), Qt::Key_R, Qt::ControlModifier);
    pumpEvents();
    ASSERT_EQ(reads.size(), 2);
    // The read from Ctrl+R is still open, yet the button starts another, so reads goes from 2 to
    // 3. The answer below goes to the third; the second stays open until TearDown fails it.
    clickThroughWindow(*refresh);
    ASSERT_EQ(reads.size(), 3);
    answerLast(sheetReply(QStringLiteral("completed"),
        {sheetAgent(QStringLiteral("r1"), QStringLiteral("completed"), QStringLiteral("t1"), QStringLiteral("th1")),
            sheetAgent(QStringLiteral("r2"), QStringLiteral("completed"), QStringLiteral("t2"),
                QStringLiteral("th2"))}));
    EXPECT_FALSE(find(QStringLiteral("asset-fanout-status-error")));
    EXPECT_TRUE(find(QStringLiteral("asset-fanout-status-r2")));
    // Both agents have completed, so nothing remains to be stopped.
    EXPECT_FALSE(find(QStringLiteral("asset-fanout-stop-all")));
    grabAndSave(*sheet, QStringLiteral("AssetFanoutStatusSheet-completed"));
}

TEST_F(AssetFanoutStatusSheetTest, OpenThreadClosesTheSheetBeforeTheThreadLoads)
{
    // The two agents have different threads, so opening r1 must give th1 and can't pass with the
    // other row's thread.
    answerLast(sheetReply(QStringLiteral("completed"),
        {sheetAgent(QStringLiteral("r1"), QStringLiteral("completed"), QStringLiteral("t1"), QStringLiteral("th1")),
            sheetAgent(QStringLiteral("r2"), QStringLiteral("completed"), QStringLiteral("t2"),
                QStringLiteral("th2"))}));
    QWidget *open =
        find(QStringLiteral("asset-fanout-status-r1"))->findChild<QAbstractButton *>(QStringLiteral("open-thread"));
    ASSERT_TRUE(open);
    clickThroughWindow(*open);
    pumpEvents();
    // The sheet is hidden but must not delete itself on closing, because the fixture's unique_ptr
    // still owns it.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(services.openedThreadId(), QStringLiteral("th1"));
}

} // namespace
