#pragma once

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class LocalAgentService;

// What connecting Claude needs of this computer's local agent: its id, the
// relay-wanted mark of the signed-in user and the relay connection, which a
// "claude_agent" account reaches Claude through. Main thread only.
class ClaudeRelayControl
{
public:
    virtual ~ClaudeRelayControl() = default;

    // This computer's stable local agent id.
    virtual QString localAgentId() = 0;
    virtual bool isRelayWantedForCurrentUser() const = 0;
    virtual void markRelayWanted() = 0;
    virtual void clearRelayWanted() = 0;
    // Closes the relay socket, sparing running tools and runs, then connects
    // again as the signed-in account and the relay-wanted mark say.
    virtual QCoro::Task<void> reconnect() = 0;
    virtual bool isConnected() const = 0;
};

// The local agent service itself.
class LiveClaudeRelayControl final : public ClaudeRelayControl
{
public:
    explicit LiveClaudeRelayControl(LocalAgentService &service)
        : m_service(service)
    {
    }

    QString localAgentId() override;
    bool isRelayWantedForCurrentUser() const override;
    void markRelayWanted() override;
    void clearRelayWanted() override;
    QCoro::Task<void> reconnect() override;
    bool isConnected() const override;

private:
    LocalAgentService &m_service;
};

} // namespace quorell
