#pragma once

#include "app/AppRoot.h"

#include <QtCore/QString>

#include <memory>

class QGuiApplication;

namespace quorell {

class CaretBlinkTimeout;
class ClosedComboPopups;
class KeyboardOpenedMenus;
class LaunchHandOver;
class OwedFrames;

// The app as one launch brings it up: the root over the platform, every quit
// of the application taken over by the root, later launches' links taken at
// the hand-over socket, the main window shown and the link this launch was
// given opened. The program's entry runs the main loop over it; ending it
// takes the app down in the reverse order.
class LaunchedApp final
{
public:
    LaunchedApp(QGuiApplication &application, AppRoot::Platform platform, const QString &handOverSocket,
        const QString &link);
    LaunchedApp(const LaunchedApp &) = delete;
    LaunchedApp &operator=(const LaunchedApp &) = delete;
    ~LaunchedApp();

    AppRoot &root() { return *m_root; }

private:
    // Outlives every window of the app: each waits for its owed frame as it goes.
    std::unique_ptr<OwedFrames> m_owedFrames;
    std::unique_ptr<KeyboardOpenedMenus> m_keyboardMenus;
    std::unique_ptr<ClosedComboPopups> m_closedComboPopups;
    std::unique_ptr<CaretBlinkTimeout> m_caretBlinkTimeout;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<LaunchHandOver> m_handOver;
};

} // namespace quorell
