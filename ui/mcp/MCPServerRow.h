#pragma once

#include "models/workspace/MCPServer.h"
#include "ui/connectedapps/ConnectedAppPhaseButton.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace quorell {

class StatusDot;

// One server of the MCP servers page: its name over its tool count or its
// connection problem and its status dot, which together open its detail;
// then its Test button. Kept by the page across reloads.
class MCPServerRow final : public QWidget
{
    Q_OBJECT

public:
    explicit MCPServerRow(MCPServer server, QWidget *parent = nullptr);

    const MCPServer &server() const { return m_server; }
    void setServer(MCPServer server);
    void setTestPhase(ActionPhase phase);

    QPushButton *openButton() const { return m_open; }
    QAbstractButton *testButton() const { return m_test.button; }
    QLabel *secondLine() const { return m_second; }
    StatusDot *statusDot() const { return m_dot; }

Q_SIGNALS:
    void openRequested();
    void testRequested();

private:
    void render();

    MCPServer m_server;
    QPushButton *m_open;
    QLabel *m_name;
    QLabel *m_second;
    QWidget *m_dotSlot;
    StatusDot *m_dot = nullptr;
    ConnectedAppPhaseButton m_test;
};

} // namespace quorell
