#include "app/LaunchedApp.h"

#include "app/LaunchHandOver.h"
#include "app/MainWindow.h"
#include "app/delegate/AppDelegate.h"
#include "app/delegate/QuitCoordinator.h"
#include "platform/session/OwedFrames.h"
#include "ui/design/AppIcon.h"
#include "ui/design/ClosedComboPopups.h"
#include "ui/focus/CaretBlinkTimeout.h"
#include "ui/focus/KeyboardOpenedMenus.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>

namespace quorell {

LaunchedApp::LaunchedApp(QGuiApplication &application, AppRoot::Platform platform, const QString &handOverSocket,
    const QString &link)
    : m_owedFrames(std::make_unique<OwedFrames>(application))
    , m_keyboardMenus(std::make_unique<KeyboardOpenedMenus>(application))
    , m_closedComboPopups(std::make_unique<ClosedComboPopups>(application))
    , m_caretBlinkTimeout(std::make_unique<CaretBlinkTimeout>(application))
    , m_root(std::make_unique<AppRoot>(std::move(platform)))
{
    AppRoot &root = *m_root;
    // The launcher, the task switcher and a Wayland compositor match the
    // windows to the app's entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QString(appIconName));
    QGuiApplication::setWindowIcon(appIcon());
    root.appDelegate().applicationWillFinishLaunching();
    // Every quit, Qt's own included, goes through the coordinator, which
    // waits a bounded time for unsent place changes and the helper.
    root.quitCoordinator().takeOverQuitRequests(application);
    m_handOver = std::make_unique<LaunchHandOver>(handOverSocket,
        [&root](const QString &handedOver) { root.openHandedOverLink(handedOver); });
    m_handOver->listen();
    root.mainWindow().show();
    if (!link.isEmpty())
        root.openHandedOverLink(link);
    QTimer::singleShot(0, &root.mainWindow(), [&root] { root.appDelegate().applicationDidFinishLaunching(); });
}

// The hand-over goes first, so no later launch's link reaches a root on its way out.
LaunchedApp::~LaunchedApp()
{
    m_handOver.reset();
}

} // namespace quorell
