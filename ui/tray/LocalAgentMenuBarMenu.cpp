#include "ui/tray/LocalAgentMenuBarMenu.h"

#include "base/async/Guarded.h"
#include "platform/session/QtAppWindows.h"
#include "ui/design/Symbols.h"
#include "viewmodels/tray/LocalAgentState.h"

#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace quorell {

namespace {

// A widget's window changes state through the widget, which would not
// follow a change made to the window alone.
void bringToFront(QWindow &window)
{
    const auto topLevel = QApplication::topLevelWidgets();
    const auto widget = std::find_if(topLevel.begin(), topLevel.end(),
        [&window](const QWidget *candidate) { return candidate->windowHandle() == &window; });
    if (widget == topLevel.end()) {
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.requestActivate();
        return;
    }
    (*widget)->setWindowState((*widget)->windowState() & ~Qt::WindowMinimized);
    (*widget)->show();
    (*widget)->raise();
    (*widget)->activateWindow();
}

} // namespace

QString localToolsStatusWord(LocalAgentServiceStatus status)
{
    switch (status) {
    case LocalAgentServiceStatus::disconnected:
        return LocalAgentMenuBarMenu::tr("Disconnected");
    case LocalAgentServiceStatus::connecting:
        return LocalAgentMenuBarMenu::tr("Connecting…");
    case LocalAgentServiceStatus::connected:
        return LocalAgentMenuBarMenu::tr("Connected");
    case LocalAgentServiceStatus::error:
        return LocalAgentMenuBarMenu::tr("Error");
    }
    Q_UNREACHABLE();
    return {};
}

QString localToolsStatusLine(LocalAgentServiceStatus status)
{
    return LocalAgentMenuBarMenu::tr("Local tools: %1").arg(localToolsStatusWord(status));
}

LocalAgentMenuBarMenu::LocalAgentMenuBarMenu(LocalAgentState &localAgent, Actions actions, QWidget *parent)
    : QMenu(parent)
    , m_localAgent(localAgent)
    , m_actions(std::move(actions))
{
    m_statusLine = addAction(QString());
    m_statusLine->setEnabled(false);
    addSeparator();
    addAskOmbry();
    addSeparator();
    addAction(tr("Open Quorell"), this, guarded([this] { openMainWindow(); }));
    addSeparator();
    // No shortcut shown: the tray's menu takes no keys of the app's window,
    // where File → Quit carries Ctrl+Q.
    addAction(tr("Quit Quorell"), this, guarded([this] { m_actions.quit(); }));

    updateStatusLine();
    connect(&m_localAgent, &LocalAgentState::changed, this, guarded([this] { updateStatusLine(); }));
}

void LocalAgentMenuBarMenu::addAskOmbry()
{
    // A header of its own: a desktop's tray shows a menu section as one more
    // separator, without its title.
    QAction *header = addAction(tr("Ask Ombry"));
    header->setObjectName(QStringLiteral("ask-ombry-header"));
    header->setEnabled(false);
    // The line of the widget's timeline; its date plays no part here.
    QAction *line = addAction(askombry::timeline(QDateTime()).entries.constFirst().text);
    line->setObjectName(QStringLiteral("ask-ombry-line"));
    line->setEnabled(false);
    const QColor ink = palette().color(QPalette::Text);
    for (const askombry::Button &button : askombry::buttons()) {
        const QString symbol = hasSymbol(button.icon) ? button.icon : QStringLiteral("bubble.left.and.bubble.right");
        QAction *item = addAction(symbolIcon(symbol, ink), button.title);
        item->setObjectName(QStringLiteral("ask-ombry:") + button.title.toLower());
        // "quorell", which the app's own parser always takes.
        const QUrl link = askombry::link(button.action, std::nullopt);
        connect(item, &QAction::triggered, this, guarded([this, link] { m_actions.askOmbry(link); }));
    }
}

void LocalAgentMenuBarMenu::openMainWindow()
{
    // The application's windows in their order; a panel, tool window or
    // popup never becomes the main window.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        const bool minimized = window->windowStates().testFlag(Qt::WindowMinimized);
        if (!QtAppWindows::canBecomeMain(*window) || !(window->isVisible() || minimized))
            continue;
        bringToFront(*window);
        return;
    }
    m_actions.openWindow();
}

void LocalAgentMenuBarMenu::updateStatusLine()
{
    m_statusLine->setText(localToolsStatusLine(m_localAgent.status()));
}

} // namespace quorell
