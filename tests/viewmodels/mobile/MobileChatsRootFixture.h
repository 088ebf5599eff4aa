/*
 * Builds a MobileChatsRootModel from fakes and takes it apart again, for tests that begin on a
 * loaded overview of w1. SetUp() makes the badge store and exporter that rootDependencies()
 * dereferences, so it has to run before makeRoot(). Reads go through DeferredCalls members: those
 * given an autoReply are answered from it, while asset and message reads wait until a test or
 * TearDown() ends them. makeRoot() clears the recorded calls and reports last, so a test counts
 * from zero.
 */
#pragma once

#include "services/account/BackendUser.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/mobile/QuietActivityBadgeStore.h"
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"
#include "viewmodels/shell/LayoutHandoff.h"

#include <memory>

namespace quorell::test {

// The chats tab's root over the chats fixture: its view model made by the
// root from the fixture's fakes, a layout hand-off, a quiet badge store, a
// thread exporter, and asset reads that wait for the test. The root starts
// on w1's overview, its wyrle list loaded, the tab selected.
class MobileChatsRootFixture : public MobileChatsFixture
{
protected:
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        readyWorkspace({chatsWyrle(chatsW1), chatsWyrle(chatsW2)});
        // A default that a derived fixture may replace after calling this SetUp().
        lists.autoReply = [](const QString &) { return std::optional(QList<Thread>()); };
        wyrleReads.autoReply = [](const QString &) {
            return std::optional(QList<Wyrle>{chatsWyrle(chatsW1), chatsWyrle(chatsW2)});
        };
        // The title is everything from the third word on: "rename t1 New name" gives "New name",
        // spaces included. The answer has the id t1 whichever thread was asked about.
        manager.updates.autoReply = [](const QString &args) {
            Thread renamed = chatsThread(QStringLiteral("t1"), chatsW1, 2, args.section(QLatin1Char(' '), 2));
            return std::optional(renamed);
        };
        badges = quietActivityBadgeStore(store, *account.session(), clock, defaults);
        exporter = std::make_unique<ThreadMarkdownExportCoordinator>(ThreadMarkdownExportCoordinator::Dependencies{
            .loadMessages =
                [this](QString threadId, QString, CancellationToken token) {
                    // Recorded under the thread id alone. With no reply set here, the read waits
                    // in messages.
                    return messages.take(std::move(threadId), std::move(token));
                },
            .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
            .loadMembers = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
                co_return QList<WyrleMember>();
            },
            .currentIdentity =
                [] { return std::optional(ThreadMarkdownExportIdentity{.firebaseUserId = QStringLiteral("uid-1")}); },
            .writeClipboard = [](const QString &) { return true; },
        });
    }

    void TearDown() override
    {
        // The root goes first because it was built from the badge store and the exporter. The
        // waiting reads are then cancelled while the exporter still exists, since an unfinished
        // message read resumes into its work.
        root.reset();
        assets.failWaiting(chatsCancellation());
        messages.failWaiting(chatsCancellation());
        exporter.reset();
        badges.reset();
        MobileChatsFixture::TearDown();
    }

    // The functions in here capture the fixture, so a model built from them must not outlive it.
    // SetUp() must have run, as appState, workspace, store, badges and exporter are dereferenced.
    MobileChatsRootModel::Dependencies rootDependencies()
    {
        return {
            .chats = chatsDependencies(),
            .assetLoader = [this](QString assetId,
                               CancellationToken token) { return assets.take(std::move(assetId), std::move(token)); },
            .appState = *appState,
            .layoutHandoff = handoff,
            .store = *workspace,
            .placeStore = *store,
            .analytics = analytics.service(),
            .badges = *badges,
            .notifications = notifications,
            .threadMarkdownExporter = *exporter,
            .isIdentityConfigured = [] { return true; },
            .accountId = QStringLiteral("uid-1"),
            .backendUser = person,
            .isAuthenticated = [] { return true; },
            .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
            .fetchRole = [](QString roleId, CancellationToken) -> QCoro::Task<Role> { co_return Role{.id = roleId}; },
            .loadMemoryPages = [](QString, CancellationToken) -> QCoro::Task<void> { co_return; },
            .printLine = [this](const QString &line) { printed.append(line); },
        };
    }

    // The root on w1's overview, nothing reported yet.
    MobileChatsRootModel &makeRoot()
    {
        root = std::make_unique<MobileChatsRootModel>(rootDependencies());
        root->setSelected(true);
        // The wyrles are loaded before one is selected, so that w1 is in the list by then.
        runTask(root->viewModel().reloadWyrles(true));
        runTask(root->viewModel().selectWyrle(chatsW1));
        // Everything started so far must end before the records are cleared. A late list read
        // would otherwise be counted as the test's own.
        EXPECT_TRUE(rootSettled());
        analytics.take();
        lists.calls.clear();
        wyrleReads.calls.clear();
        return *root;
    }

    // The work the root and its view model started has ended.
    bool rootSettled() const
    {
        // Both counts have to be zero in the same look, since work of the root can start work in
        // its view model. The result is false when the wait gives up, so callers assert on it.
        return pumpUntil([this] { return root->tasks().runningCount() == 0 && root->viewModel().runningTasks() == 0; });
    }

    MobileChatsViewModel &chats() const { return root->viewModel(); }

    LayoutHandoff handoff;
    std::unique_ptr<ActivityBadgeStore> badges;
    std::unique_ptr<ThreadMarkdownExportCoordinator> exporter;
    BackendUser person;
    DeferredCalls<Asset> assets;
    // The thread exporter's message reads.
    DeferredCalls<QList<ChatMessage>> messages;
    // Declared last and therefore destroyed first, ahead of the members it was built from, even
    // where TearDown() did not reset it.
    std::unique_ptr<MobileChatsRootModel> root;
};

} // namespace quorell::test
