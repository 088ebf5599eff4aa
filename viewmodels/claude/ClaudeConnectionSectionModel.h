#pragma once

#include "base/async/TaskHandle.h"
#include "viewmodels/claude/ClaudeConnectionModel.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace quorell {

class AccessibilityAnnouncer;

// What the Claude connection section does with its model: one load when it
// appears (ended when it disappears), Check Again with its announcement, a
// reload on becoming active while the helper is not installed, and the row's
// actions, which outlive the section: each holds the model until it ends and
// tells the section only while it is there. Main thread only.
class ClaudeConnectionSectionModel final : public QObject
{
    Q_OBJECT

public:
    // onConnected: the new account's id after a connect that made one.
    ClaudeConnectionSectionModel(std::shared_ptr<ClaudeConnectionModel> connection, AccessibilityAnnouncer &announcer,
        std::function<void(QString)> onConnected, QObject *parent = nullptr);
    // Ends the appearance load; the actions go on.
    ~ClaudeConnectionSectionModel() override;

    const ClaudeConnectionModel &connection() const { return *m_connection; }

    void shown();
    void hidden();
    void checkAgain();
    void applicationBecameActive();
    void connectClaude();
    void signInToClaude();
    void useThisComputer();

Q_SIGNALS:
    void changed();

private:
    template <typename Action>
    void startAction(Action action);

    const std::shared_ptr<ClaudeConnectionModel> m_connection;
    AccessibilityAnnouncer &m_announcer;
    const std::function<void(QString)> m_onConnected;
    TaskHandle m_appearanceLoad;
};

} // namespace quorell
