#pragma once

#include "base/async/TaskHandle.h"
#include "viewmodels/agents/AgentRunsOn.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>
#include <optional>

namespace quorell {

// What keeps the "Runs on" pull-down current: the groups its items were
// last built from, whether it is open, and the refresh each opening starts
// (the host reloads, then the open menu is rebuilt in place). A rebuild with
// unchanged groups changes nothing. Main thread only.
class AgentRunsOnMenuModel final : public QObject
{
    Q_OBJECT

public:
    struct Source
    {
        // Read at each build, so it sees the choices as they are then.
        std::function<QList<AgentRunsOnGroup>()> groups;
        // Awaited at each opening.
        std::function<QCoro::Task<void>()> onOpen;
    };

    explicit AgentRunsOnMenuModel(Source source, QObject *parent = nullptr);
    ~AgentRunsOnMenuModel() override;

    bool isOpen() const { return m_isOpen; }
    // None until the first build.
    const std::optional<QList<AgentRunsOnGroup>> &displayed() const { return m_displayed; }
    // The refresh of the last opening.
    const TaskHandle &refreshTask() const { return m_refresh; }

    // The inputs changed: an open menu is rebuilt at once.
    void update(Source source);
    // The menu is about to show its items.
    void needsUpdate();
    // Starts the opening's refresh, cancelling the one before.
    void willOpen();
    // The refresh is left running; it rebuilds nothing once closed.
    void didClose();

Q_SIGNALS:
    // displayed() changed: the view replaces its items.
    void rebuilt();

private:
    void rebuild();

    Source m_source;
    bool m_isOpen = false;
    TaskHandle m_refresh;
    std::optional<QList<AgentRunsOnGroup>> m_displayed;
};

} // namespace quorell
