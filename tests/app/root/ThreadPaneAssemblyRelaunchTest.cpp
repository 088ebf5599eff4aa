// A thread's outcome lines when the app is started again: the same account
// on the same demo backend, a new root over the keyring the first one left.

#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "app/root/RootView.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "services/auth/AuthService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/TurnStopper.h"
#include "tests/app/DemoRoot.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/Async.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/cards/AlongsideApprovalSpot.h"
#include "ui/cards/AlongsideApprovalSpotMotion.h"
#include "ui/cards/AlongsideApprovalsSlot.h"
#include "ui/cards/ApprovalBlock.h"
#include "ui/cards/ApprovalRecordLine.h"
#include "ui/thread/EnhancedChatView.h"
#include "ui/thread/ThreadTimeline.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <variant>

namespace quorell {
namespace {

using namespace std::chrono_literals;

// One outcome line of a thread's timeline: the entry that shows it and what
// it says.
struct OutcomeLine
{
    QString entryId;
    QString text;
};

// The id of the first message after position in the entries, or "the end".
QString messageAfterEntry(const QList<ChatTimelineEntry> &entries, qsizetype position)
{
    for (qsizetype i = position + 1; i < entries.size(); ++i) {
        if (entries[i].holds<MessageBubbleViewModel>())
            return entries[i].id();
    }
    return QStringLiteral("the end");
}

QList<OutcomeLine> outcomeLines(const QList<ChatTimelineEntry> &entries)
{
    QList<OutcomeLine> lines;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ChatTimelineEntry &entry = entries[i];
        if (const auto *record = entry.as<ApprovalRecordViewModel>()) {
            // A record's id is new each time it is made: it is known by the
            // message it stands before.
            lines.append({entry.id(),
                QStringLiteral("before %1: %2")
                    .arg(messageAfterEntry(entries, i), ApprovalRecordLine::accessibilityText(*record))});
        } else if (const auto *bubble = entry.as<MessageBubbleViewModel>()) {
            if (bubble->receipt)
                lines.append({entry.id(), entry.id() + QStringLiteral(" receipt: ") + bubble->receipt->label});
            if (bubble->isStopLine)
                lines.append(
                    {entry.id(), entry.id() + QStringLiteral(": ") + bubble->stopLine.value_or(bubble->content)});
        } else if (const auto *card = entry.as<ArtifactCardViewModel>()) {
            lines.append({entry.id(), entry.id() + QStringLiteral(": ") + card->name});
        }
    }
    return lines;
}

QStringList outcomeTexts(const QList<OutcomeLine> &lines)
{
    QStringList texts;
    for (const OutcomeLine &line : lines)
        texts << line.text;
    return texts;
}

// The texts with their lengths of time left out: a live stop is timed on
// this computer from the send to the press, a stop read back on the server
// from the run's start to the cancel it received, and a loaded machine puts
// a second between the two.
QStringList untimedTexts(const QList<OutcomeLine> &lines)
{
    static const QRegularExpression seconds(QStringLiteral("\\b\\d+ seconds?\\b"));
    QStringList texts = outcomeTexts(lines);
    for (QString &text : texts)
        text.replace(seconds, QStringLiteral("N seconds"));
    return texts;
}

// The lines of the screen's timeline once each shows in a row of its own.
std::optional<QList<OutcomeLine>> shownOutcomeLines(EnhancedChatView &screen)
{
    const auto *timeline = qobject_cast<const ThreadTimeline *>(screen.timeline());
    ChatViewModel *vm = screen.model().viewModel();
    if (!timeline || !vm)
        return std::nullopt;
    const QList<OutcomeLine> lines = outcomeLines(vm->timelineEntries({}));
    const bool shown = std::all_of(lines.cbegin(), lines.cend(),
        [&](const OutcomeLine &line) { return timeline->row(line.entryId) != nullptr; });
    return shown ? std::optional(lines) : std::nullopt;
}

bool hasOutcomeLine(const QList<OutcomeLine> &lines, QStringView part)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&](const OutcomeLine &line) { return line.text.contains(part); });
}

class ThreadPaneAssemblyRelaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend, 10ms);
        ASSERT_TRUE(backend.listen());
    }

    // A launch of the app over the user's keyring and folders.
    std::unique_ptr<AppRoot> launch()
    {
        return test::makeTestRoot(folder, test::demoKeys(backend), std::make_unique<test::LastingKeyring>(keyring));
    }

    // The loop runs as the app's does (waiting between passes, so the work
    // left for the end of a pass runs) until done holds.
    static bool runUntil(const std::function<bool()> &done) { return test::runLoopUntil(done, 15s); }

    bool threadIsIdle(AppRoot &root)
    {
        return runUntil([&] {
            const ChatStreamingManager::SessionPtr session = root.streaming().session(test::weeklyPlanningThread);
            return !session || !session->isSending;
        });
    }

    static bool send(ChatViewModel &vm, const QString &text)
    {
        vm.composer().setMessageText(text);
        return test::runTask(vm.composer().sendMessage({}));
    }

    // Clicks "approve" on the card beside the conversation once one of the
    // kind shows: a memory proposal's or a turn's.
    static bool approveCardBeside(EnhancedChatView &screen, bool memoryProposal)
    {
        auto *slot = screen.findChild<AlongsideApprovalsSlot *>(QStringLiteral("AlongsideApprovalsSlot"));
        if (!slot)
            return false;
        ApprovalBlock *card = nullptr;
        const bool shown = runUntil([&] {
            card = slot->isVisible() && slot->spot() ? slot->spot()->card() : nullptr;
            return card && card->inputs().approval.id.startsWith(QStringLiteral("memory:")) == memoryProposal;
        });
        if (!shown)
            return false;
        if (QVariantAnimation *motion = slot->spot()->drift() ? slot->spot()->drift()->motion() : nullptr)
            motion->setCurrentTime(motion->duration());
        test::pumpEvents();
        auto *approve = card->findChild<QAbstractButton *>(QStringLiteral("approve"));
        if (!approve)
            return false;
        QWidget *window = screen.window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, approve->mapTo(window, approve->rect().center()));
        return true;
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    test::FakeSecretStore keyring;
};

TEST_F(ThreadPaneAssemblyRelaunchTest, AStartAgainShowsWhatTheThreadsTurnsLeft)
{
    QList<OutcomeLine> before;
    {
        const std::unique_ptr<AppRoot> root = launch();
        const QPointer<HomeView> home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
        const QPointer<EnhancedChatView> screen = test::openWeeklyPlanning(*root, home->controller().navigator());
        ASSERT_TRUE(screen);
        ChatViewModel &vm = *screen->model().viewModel();
        ASSERT_TRUE(test::pumpUntil([&] { return vm.pages().didLoadInitialMessages(); }));
        // The demo's memory proposal waits beside the conversation first.
        ASSERT_TRUE(approveCardBeside(*screen, true));

        ASSERT_TRUE(send(vm, QStringLiteral("Please approve the notes search")));
        ASSERT_TRUE(approveCardBeside(*screen, false));
        ASSERT_TRUE(threadIsIdle(*root));

        ASSERT_TRUE(send(vm, QStringLiteral("Please ask me which notes to read")));
        ASSERT_TRUE(runUntil([&] {
            const ChatStreamingManager::SessionPtr session = root->streaming().session(test::weeklyPlanningThread);
            return session && session->clarificationQuestion();
        }));
        root->streaming().stopper().stopTurn(test::weeklyPlanningThread);
        ASSERT_TRUE(threadIsIdle(*root));

        ASSERT_TRUE(send(vm, QStringLiteral("Open a pull request for the notes search")));
        ASSERT_TRUE(threadIsIdle(*root));

        const bool allShown = runUntil([&] {
            const std::optional<QList<OutcomeLine>> shown = shownOutcomeLines(*screen);
            if (!shown)
                return false;
            before = *shown;
            return hasOutcomeLine(before, u"You approved: ") && hasOutcomeLine(before, u"You stopped this after")
                && hasOutcomeLine(before, u": Tidy the notes search")
                && std::count_if(before.cbegin(), before.cend(),
                       [](const OutcomeLine &line) { return line.text.contains(QStringLiteral(" receipt: Worked")); })
                == 3;
        });
        ASSERT_TRUE(allShown) << outcomeTexts(before).join(u'\n').toStdString();
        test::saveGrab(root->mainWindow(), QStringLiteral("ThreadPaneRelaunch-before"));
    }

    ASSERT_TRUE(hasOutcomeLine(before, u"You approved: The demo agent wants to run search_notes over your notes."));
    ASSERT_TRUE(hasOutcomeLine(before, u", before Ombry took any steps."));

    // Started again: the session comes back from the keyring, and the
    // thread's history brings every line back (the answered approval, the
    // stop with its trace, the answers' receipts and the pull request's
    // card), whether the workspace reply (which brings the signed-in
    // person's record) comes before the thread's history is read or after it.
    for (const bool lateWorkspaceReply : {false, true}) {
        SCOPED_TRACE(lateWorkspaceReply ? "the workspace reply comes late" : "the workspace reply comes first");
        if (lateWorkspaceReply)
            backend.on("GET", "/api/v1/auth/workspace-bootstrap").onceLate(1500ms);
        const std::unique_ptr<AppRoot> root = launch();
        root->mainWindow().resize(1100, 700);
        root->mainWindow().show();
        RootView *view = test::demoRootView(*root);
        ASSERT_TRUE(view);
        ASSERT_TRUE(test::pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("HomeView"); }));
        auto *home = qobject_cast<HomeView *>(view->screen());
        const QPointer<EnhancedChatView> screen = test::openWeeklyPlanning(*root, home->controller().navigator());
        ASSERT_TRUE(screen);
        QList<OutcomeLine> after;
        const bool rebuiltShown = runUntil([&] {
            const std::optional<QList<OutcomeLine>> shown = shownOutcomeLines(*screen);
            if (shown)
                after = *shown;
            return shown && untimedTexts(after) == untimedTexts(before) && root->auth().currentUser();
        });
        EXPECT_TRUE(rebuiltShown) << "before:\n"
                                  << outcomeTexts(before).join(u'\n').toStdString() << "\nafter:\n"
                                  << outcomeTexts(after).join(u'\n').toStdString();
        test::saveGrab(root->mainWindow(), QStringLiteral("ThreadPaneRelaunch-after"));
        if (lateWorkspaceReply)
            ASSERT_TRUE(test::signOutOfDemoHome(*root));
    }
}

} // namespace
} // namespace quorell
