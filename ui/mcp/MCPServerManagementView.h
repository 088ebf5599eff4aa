#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/mcp/MCPServerListModel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

class QAbstractButton;
class QMessageBox;
class QVBoxLayout;

namespace quorell {

class MCPServerRow;
class SettingsFormSection;
struct MCPServer;

// The MCP servers of the signed-in account: add one, test each, open a
// server's detail. The root of the sheet the Apps pane opens from its
// "MCP Servers" row; the add form and the detail pages go on that sheet.
class MCPServerManagementView final : public QWidget
{
    Q_OBJECT

public:
    explicit MCPServerManagementView(MCPServerListModel::Dependencies model, QWidget *parent = nullptr);
    ~MCPServerManagementView() override;

    MCPServerListModel &model() const { return *m_model; }
    QAbstractButton *addButton() const { return m_add; }
    MCPServerRow *row(const QString &serverId) const { return m_rows.value(serverId); }
    QMessageBox *errorAlert() const { return m_errorAlert; }

private:
    void refreshServers();
    void refreshError();
    void openAddForm();
    void openDetail(const MCPServer &server);

    std::shared_ptr<MCPServerListModel> m_model;
    QAbstractButton *m_add;
    SettingsFormSection *m_loading;
    SettingsFormSection *m_list;
    QVBoxLayout *m_rowLayout;
    QHash<QString, MCPServerRow *> m_rows;
    QPointer<QMessageBox> m_errorAlert;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
