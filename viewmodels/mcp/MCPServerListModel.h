#pragma once

#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace quorell {

class Clock;
class MCPServerManagementViewModel;
class MCPServerManager;
struct MCPServer;
struct Wyrle;

// Behind the MCP servers page and the detail pages it pushes: the one list
// of the account's servers, with the phase of each server's test and
// removal. Tests and removals outlive the pages: their tasks hold the model,
// so a removal confirmed after the sheet closed still ends.
class MCPServerListModel final : public QObject, public std::enable_shared_from_this<MCPServerListModel>
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The add form registers through it too.
        MCPServerManager &servers;
        Clock &clock;
        // The workspace's wyrles as they are now, which name the ones that
        // use a server; none when unset.
        std::function<QList<Wyrle>()> wyrles{};
    };

    static std::shared_ptr<MCPServerListModel> make(Dependencies dependencies);
    ~MCPServerListModel() override;

    MCPServerManagementViewModel &servers() const { return *m_servers; }
    // What the pages it pushes are made with.
    const Dependencies &dependencies() const { return m_deps; }
    QList<Wyrle> wyrles() const;
    // Idle for a server not being tested or removed.
    ActionPhase testPhase(const QString &serverId) const { return m_testPhases.value(serverId, ActionPhase::idle); }
    ActionPhase removePhase(const QString &serverId) const { return m_removePhases.value(serverId, ActionPhase::idle); }

    // The page appeared.
    void shown();
    // Nothing while that server's test runs.
    void test(const MCPServer &server);
    // The add form made a server.
    void added(const MCPServer &server);
    // After a removal, dismissIfShown pops the detail page and says true
    // when it is still on screen; when it is gone the list is read again.
    void remove(const MCPServer &server, std::function<bool()> dismissIfShown);

Q_SIGNALS:
    void phaseChanged(const QString &serverId);

private:
    explicit MCPServerListModel(Dependencies dependencies);

    void setPhase(QHash<QString, ActionPhase> &phases, const QString &serverId, ActionPhase phase);
    Binding<ActionPhase> phaseBinding(QHash<QString, ActionPhase> MCPServerListModel::*phases, QString serverId);
    QCoro::Task<void> performTest(MCPServer server);
    QCoro::Task<void> performRemove(MCPServer server, std::function<bool()> dismissIfShown);

    Dependencies m_deps;
    std::unique_ptr<MCPServerManagementViewModel> m_servers;
    QHash<QString, ActionPhase> m_testPhases;
    QHash<QString, ActionPhase> m_removePhases;
};

} // namespace quorell
