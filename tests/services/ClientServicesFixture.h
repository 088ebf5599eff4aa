#pragma once

#include "services/connectedapps/ConnectedAppAccounts.h"
#include "services/mcpservers/MCPServerManager.h"
#include "services/mcpservers/WorkspaceMCPManager.h"
#include "services/memory/SavedDocuments.h"
#include "services/threads/PullRequestChecks.h"
#include "services/wyrles/WyrleMCPServerUse.h"
#include "tests/api/client/APIClientFixture.h"

#include <memory>

namespace quorell::test {

// The services the screens take, over the fixture's client and so over the
// fake backend on loopback. Each is made on first use and outlives what the
// deriving fixture made with it.
class ClientServicesFixture : public APIClientFixture
{
protected:
    ConnectedAppAccounts &appAccounts() { return made(m_appAccounts); }
    MCPServerManager &mcpServers() { return made(m_mcpServers); }
    WyrleMCPServerUse &wyrleMCPServers() { return made(m_wyrleMCPServers); }
    SavedDocuments &savedDocuments() { return made(m_savedDocuments); }
    PullRequestChecks &pullRequestChecks() { return made(m_pullRequestChecks); }
    // Only its key calls: no wyrles and no agents.
    WorkspaceMCPManager &workspaceMCP()
    {
        if (!m_workspaceMCP)
            m_workspaceMCP = std::make_unique<WorkspaceMCPManager>(WorkspaceMCPManager::Dependencies{.api = *client});
        return *m_workspaceMCP;
    }

private:
    template <typename T>
    T &made(std::unique_ptr<T> &slot)
    {
        if (!slot)
            slot = std::make_unique<T>(*client);
        return *slot;
    }

    std::unique_ptr<ConnectedAppAccounts> m_appAccounts;
    std::unique_ptr<MCPServerManager> m_mcpServers;
    std::unique_ptr<WyrleMCPServerUse> m_wyrleMCPServers;
    std::unique_ptr<SavedDocuments> m_savedDocuments;
    std::unique_ptr<PullRequestChecks> m_pullRequestChecks;
    std::unique_ptr<WorkspaceMCPManager> m_workspaceMCP;
};

} // namespace quorell::test
