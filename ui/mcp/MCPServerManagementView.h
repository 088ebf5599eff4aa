#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class APIClient;
class Clock;
class WorkspaceStore;

// The MCP servers of the signed-in account: add one, test each, open a
// server's detail. The root of the sheet the Apps pane opens from its
// "MCP Servers" row; the add form and the detail pages go on that sheet.
class MCPServerManagementView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        APIClient &api;
        // Its wyrles name the ones that use a server.
        WorkspaceStore &workspace;
        Clock &clock;
    };

    explicit MCPServerManagementView(Services services, QWidget *parent = nullptr);
    ~MCPServerManagementView() override;

private:
    Services m_services;
};

} // namespace quorell
