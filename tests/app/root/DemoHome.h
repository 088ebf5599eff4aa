#pragma once

#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "app/root/RootView.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/auth/AuthService.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/thread/EnhancedChatView.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

namespace quorell::test {

// The root's screen host in its main window.
inline RootView *demoRootView(AppRoot &root)
{
    const auto *host = qobject_cast<TypographyKeyedHost *>(root.mainWindow().centralWidget());
    return host ? qobject_cast<RootView *>(host->content()) : nullptr;
}

// Shows the root's window at a desktop size, signs the demo user in and
// returns the home view once it is on screen; none when it never came.
inline HomeView *openDemoHome(AppRoot &root)
{
    root.mainWindow().resize(1100, 700);
    root.mainWindow().show();
    RootView *view = demoRootView(root);
    if (!view || !pumpUntil([&] { return !root.auth().isRestoringSession(); }))
        return nullptr;
    signInDemoUser(root);
    if (!pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("HomeView"); }))
        return nullptr;
    return qobject_cast<HomeView *>(view->screen());
}

// Signs out before the root goes, so that no key read of the session is still
// queued when it does; true once the signed-out screen shows.
inline bool signOutOfDemoHome(AppRoot &root)
{
    runTask(root.auth().signOut());
    RootView *view = demoRootView(root);
    const bool signedOut = pumpUntil([&] { return view->screen()->objectName() == QStringLiteral("SignedOutView"); });
    pumpEvents();
    return signedOut;
}

// The demo's "Weekly planning", in its default wyrle.
inline const QString weeklyPlanningThread = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
inline const QString weeklyPlanningWyrle = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");

// Opens the thread (its wyrle id set) from the demo home: its screen once
// it is up.
inline QPointer<EnhancedChatView> openDemoThread(AppRoot &root, ShellNavigator &navigator, const Thread &thread)
{
    const std::optional<WorkspaceTab> tab = WorkspaceTab::from(WorkspaceTabType::thread(thread));
    if (!tab)
        return nullptr;
    navigator.openPlace(*tab, *thread.wyrleId);
    QPointer<EnhancedChatView> screen;
    pumpUntil([&] {
        screen = root.mainWindow().findChild<EnhancedChatView *>();
        return screen != nullptr;
    });
    return screen;
}

// Opens "Weekly planning" from the demo home: its screen once it is up.
inline QPointer<EnhancedChatView> openWeeklyPlanning(AppRoot &root, ShellNavigator &navigator)
{
    if (!pumpUntil([&] { return navigator.selectedWyrleId() == weeklyPlanningWyrle; }))
        return nullptr;
    Thread thread;
    thread.id = weeklyPlanningThread;
    thread.wyrleId = weeklyPlanningWyrle;
    thread.title = QStringLiteral("Weekly planning");
    return openDemoThread(root, navigator, thread);
}

} // namespace quorell::test
