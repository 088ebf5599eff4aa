#pragma once

#include "localagent/LocalAgentServiceStatus.h"
#include "models/widget/AskOmbryWidget.h"

#include <QtCore/QString>
#include <QtWidgets/QMenu>

#include <functional>

class QAction;

namespace quorell {

class LocalAgentState;

// The word the menu shows for the relay's state.
QString localToolsStatusWord(LocalAgentServiceStatus status);
// The menu's first line, "Local tools: " and that word.
QString localToolsStatusLine(LocalAgentServiceStatus status);

// The tray icon's menu: whether the local agent is connected, "Ask Ombry"
// (its line, then Chat, Photos and Scan, each starting a new thread with the
// assistant), a way back to the main window and Quit. The first line follows
// the agent's status.
class LocalAgentMenuBarMenu final : public QMenu
{
    Q_OBJECT

public:
    struct Actions
    {
        // Opens a new main window; for when no window can be brought back.
        std::function<void()> openWindow;
        // Asks the application to quit, as every quit path does.
        std::function<void()> quit;
        // Opens the new-thread link of an Ask Ombry item inside the app.
        std::function<void(const QUrl &link)> askOmbry;
    };

    LocalAgentMenuBarMenu(LocalAgentState &localAgent, Actions actions, QWidget *parent = nullptr);

    // "Open Quorell": brings the first main window that is visible or
    // minimised to the front, restoring it; with none, opens a new one.
    void openMainWindow();

private:
    void addAskOmbry();
    void updateStatusLine();

    LocalAgentState &m_localAgent;
    Actions m_actions;
    QAction *m_statusLine = nullptr;
};

} // namespace quorell
