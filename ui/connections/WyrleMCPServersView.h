#pragma once

#include "models/workspace/Wyrle.h"

#include <QtWidgets/QWidget>

namespace quorell {

class APIClient;
class Clock;

// Which of the member's MCP servers one wyrle's agents may use, and how far;
// it adds a server through the add form pushed on its sheet and turns the new
// one on here.
class WyrleMCPServersView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        APIClient &api;
        Clock &clock;
    };

    WyrleMCPServersView(Wyrle wyrle, Services services, QWidget *parent = nullptr);
    ~WyrleMCPServersView() override;

private:
    Wyrle m_wyrle;
    Services m_services;
};

} // namespace quorell
