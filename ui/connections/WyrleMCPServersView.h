#pragma once

#include "models/workspace/Wyrle.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

class QAbstractButton;
class QMessageBox;
class QVBoxLayout;

namespace quorell {

class Clock;
class MCPServerManager;
class SettingsFormSection;
class WyrleMCPServerSection;
class WyrleMCPServerUse;
class WyrleMCPServersModel;

// Which of the member's MCP servers one wyrle's agents may use, and how far;
// it adds a server through the add form pushed on its sheet and turns the new
// one on here. It reads the list each time it comes on screen.
class WyrleMCPServersView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        WyrleMCPServerUse &wyrleServers;
        MCPServerManager &servers;
        Clock &clock;
    };

    WyrleMCPServersView(Wyrle wyrle, Services services, QWidget *parent = nullptr);
    ~WyrleMCPServersView() override;

    WyrleMCPServersModel &model() const { return *m_model; }
    QAbstractButton *addButton() const { return m_add; }
    WyrleMCPServerSection *section(const QString &serverId) const { return m_sections.value(serverId); }
    QMessageBox *errorAlert() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshList();
    void refreshError();
    void openAddForm();

    Wyrle m_wyrle;
    Services m_services;
    std::shared_ptr<WyrleMCPServersModel> m_model;
    QAbstractButton *m_add;
    SettingsFormSection *m_loading;
    SettingsFormSection *m_failed;
    QWidget *m_servers;
    QVBoxLayout *m_serverLayout;
    QHash<QString, WyrleMCPServerSection *> m_sections;
    QPointer<QMessageBox> m_errorAlert;
};

} // namespace quorell
