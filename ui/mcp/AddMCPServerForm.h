#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class APIClient;
class Clock;
struct MCPServer;

// The page that registers a new MCP server for the account, pushed on the
// stack of the sheet that shows it; it pops itself after a successful add.
class AddMCPServerForm final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        APIClient &api;
        Clock &clock;
    };

    // onAdded receives the created server once, before the form closes.
    AddMCPServerForm(Services services, std::function<void(const MCPServer &)> onAdded, QWidget *parent = nullptr);
    ~AddMCPServerForm() override;

private:
    Services m_services;
    std::function<void(const MCPServer &)> m_onAdded;
};

} // namespace quorell
