// The windows beside the main content: the Settings window, the menu bar's
// commands, the Debug menu, the in-app notifications and the tray.
#include "app/root/RootScreens.h"

#include "app/diagnostics/CopyQADiagnosticsAction.h"
#include "app/root/RootObjects.h"
#include "platform/notifications/ApplicationBadge.h"
#include "services/account/SignedInObject.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "services/encryption/KeyTransfer.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/attention/InAppNotificationOverlay.h"
#include "ui/design/TypographyManager.h"
#include "ui/shell/KeyExportCommand.h"
#include "ui/shell/KeyFileDialogs.h"
#include "ui/shell/ShellCommands.h"

#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <functional>

namespace quorell {

void RootScreens::showSettingsWindow()
{
    // The window exists once makeMenusAndWindows has run; a request that comes before that is
    // dropped and not remembered.
    if (!settingsWindow)
        return;
    // The same window is shown again at each request. It is made visible first, then lifted above
    // the others, then given the focus, since raising alone does not move the keyboard focus.
    settingsWindow->show();
    settingsWindow->raise();
    settingsWindow->activateWindow();
}

SettingsWindowRoot::Inputs RootScreens::settingsWindowInputs() const
{
    // The route is worked out from the same inputs as the main window's, so Settings and the main
    // window agree on whether the main content is showing.
    const bool mainContent =
        std::holds_alternative<AppRootRoute::MainContent>(AppRootRoute::resolve(rootRouteInputs()).value);
    // The slot is tested before the workspace is asked, so while signed out the update flag is
    // false and no empty slot is dereferenced.
    return SettingsWindowRoot::inputs(session.accountWorkspace && session.accountWorkspace->requiresAppUpdate(),
        mainContent, session.auth.isAuthenticated(), session.auth.firebaseSessionID());
}

// Meant to run once: a second run would add the menu entries, the tray and the connections again.
// The order matters inside too, as the menu entry for Settings uses the window made before it.
void RootScreens::makeMenusAndWindows()
{
    // The first values are set by hand because the observers below report changes only, and the
    // window is then built over a root that already has its inputs.
    settingsWindowRoot.setInputs(settingsWindowInputs());
    const auto followInputs = [this] { settingsWindowRoot.setInputs(settingsWindowInputs()); };
    // Each observer leads to the same full recomputation. Together they cover what
    // settingsWindowInputs reads: the route, the workspace's minimum build and the session id. A
    // new input needs its own observer here, or the window keeps the old value. The root is the
    // context of the connections, so they end with it.
    observeRootRoute(&settingsWindowRoot, followInputs);
    session.observeAccountWorkspace(&settingsWindowRoot, {WorkspaceStore::Field::minimumBuild}, followInputs);
    QObject::connect(&session.auth, &AuthService::changed, &settingsWindowRoot,
        [followInputs](AuthService::Field field) {
            if (field == AuthService::Field::firebaseSessionID)
                followInputs();
        });
    SettingsWindow &settings = settingsWindow.emplace(settingsWindowRoot, chats.appState, platform.analytics,
        *platform.userDefaults, platform.typography, settingsPaneBuilders(), platform.updateNotice);

    auto *commands = new ShellCommands(*mainWindow.menuBar());
    QMenu *file = commands->fileMenu();
    file->addSeparator();
    new KeyExportCommand({
                             .isAvailable =
                                 [this] {
                                     // Two conditions must hold: a session id is present and the
                                     // key check has ended in Verified. Any other status,
                                     // including one not settled yet, keeps the export
                                     // unavailable.
                                     return session.auth.firebaseSessionID().has_value()
                                         && chats.appState.keyCheck().keyVerificationStatus()
                                         == KeyVerificationStatus(keyverification::Verified{});
                                 },
                             .observe =
                                 [this](const QObject *context, std::function<void()> onChange) {
                                     // These two connections watch exactly the fields that
                                     // isAvailable reads. If that test gains a condition, its
                                     // signal has to be added here, or the command's state goes
                                     // stale until one of the others changes.
                                     QObject::connect(&session.auth, &AuthService::changed, context,
                                         [onChange](AuthService::Field field) {
                                             if (field == AuthService::Field::firebaseSessionID)
                                                 onChange();
                                         });
                                     QObject::connect(&chats.appState, &AppState::changed, context,
                                         [onChange](AppState::Field field) {
                                             if (field == AppState::Field::keyVerificationStatus)
                                                 onChange();
                                         });
                                 },
                             .chooseFile = chooseKeyFileToSave,
                             .exportKey =
                                 [this](QString path, QString passphrase) {
                                     return callSignedIn(session.accountKeyTransfer, &KeyTransfer::exportKey,
                                         std::move(path), std::move(passphrase));
                                 },
                         },
        *file, mainWindow);
    file->addSeparator();
    QAction *openSettings = file->addAction(QObject::tr("Settings…"));
    openSettings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    openSettings->setMenuRole(QAction::PreferencesRole);
    // The settings window is the connection's context, so the action stops calling this once that
    // window is destroyed.
    QObject::connect(openSettings, &QAction::triggered, &settings, [this] { showSettingsWindow(); });
    QAction *quit = file->addAction(QObject::tr("Quit Quorell"));
    // Spelled out: the standard key is empty where the desktop names no keyboard scheme.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Both this action and the tray's quit entry go through the coordinator and do not close the
    // application directly, so the wait for unsent drafts applies to both.
    QObject::connect(quit, &QAction::triggered, &session.quitCoordinator,
        [this] { session.quitCoordinator.requestQuit(); });
    // The menu exists in the development environment alone, and its title is left untranslated.
    if (currentAppEnvironment(*platform.info) == AppEnvironment::development) {
        QMenu *debug = mainWindow.menuBar()->addMenu(QStringLiteral("Debug"));
        debug->addAction(makeCopyQADiagnosticsAction(chats.qaDiagnostics, mainWindow, debug));
    }

    new InAppNotificationOverlay(session.accountInAppNotifications, session.currentAccount,
        InAppNotificationOverlay::standardTransition, &mainWindow);
    // The last argument tells whether the desktop lets the program place its menus: a platform
    // name such as wayland or wayland-egl gives false, xcb gives true.
    trayIcon.emplace(session.localAgentState, session.applicationBadge,
        LocalAgentMenuBarMenu::Actions{
            .openWindow = [this] { raiseMainWindow(); },
            .quit = [this] { session.quitCoordinator.requestQuit(); },
            // From the app's own menu: no question, as for an outside link.
            .askOmbry =
                [this](const QUrl &link) {
                    // The window comes up first, so that what the link opens appears in a visible
                    // window.
                    raiseMainWindow();
                    // The link travels as text with its percent encoding kept: a space stays %20,
                    // and a reserved character inside a value is not mistaken for a separator when
                    // the text is parsed again.
                    chats.appState.handleDeepLink(link.toString(QUrl::FullyEncoded), AnalyticsEntryPoint::menuBar);
                },
        },
        LocalAgentTrayIcon::Desktop{.bus = QDBusConnection::sessionBus(),
            .placesMenus = !QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"))});
    // The badge on the window: its demands-attention state in the taskbar,
    // which the window manager clears once the window is active. Qt asks
    // nothing of a window in front, where the person needs no alert.
    QObject::connect(&session.applicationBadge, &ApplicationBadge::changed, &mainWindow, [this] {
        // The signal also comes when the badge is cleared, which must not call for attention.
        if (session.applicationBadge.isShown())
            QApplication::alert(&mainWindow);
    });
}

void RootScreens::raiseMainWindow()
{
    // Only the minimized bit is taken out. A window that was maximized before it was minimized has
    // both bits set and comes back maximized; setting a plain normal state would lose that.
    mainWindow.setWindowState(mainWindow.windowState() & ~Qt::WindowMinimized);
    mainWindow.show();
    mainWindow.raise();
    mainWindow.activateWindow();
}

} // namespace quorell
