#pragma once

#include "models/workspace/MCPServer.h"
#include "models/workspace/Wyrle.h"
#include "ui/connectedapps/ConnectedAppPhaseButton.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace quorell {

class MCPServerListModel;
class SettingsFormSection;
class StatusDot;

// One server of the account, pushed by its row: status and address, the
// tools it offers, the wyrles that have it on, and its removal. It shows the
// latest loaded record of the server, or the one it was pushed with once the
// list no longer holds it.
class MCPServerDetailView final : public QWidget
{
    Q_OBJECT

public:
    MCPServerDetailView(MCPServer server, QList<Wyrle> wyrles, std::shared_ptr<MCPServerListModel> model,
        QWidget *parent = nullptr);
    ~MCPServerDetailView() override;

    QAbstractButton *removeButton() const { return m_remove.button; }
    QMessageBox *removeConfirmation() const { return m_confirmation; }

private:
    MCPServer currentServer() const;
    void render();
    void renderTools(const MCPServer &server);
    void renderUsedIn(const MCPServer &server);
    void confirmRemoval();

    MCPServer m_server;
    QList<Wyrle> m_wyrles;
    std::shared_ptr<MCPServerListModel> m_model;
    bool m_showsAllTools = false;
    QWidget *m_dotSlot;
    StatusDot *m_dot = nullptr;
    QLabel *m_status;
    QLabel *m_address;
    SettingsFormSection *m_statusSection;
    SettingsFormSection *m_toolsSection;
    QVBoxLayout *m_tools;
    QVBoxLayout *m_usedIn;
    ConnectedAppPhaseButton m_remove;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace quorell
