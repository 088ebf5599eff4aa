#pragma once

#include "ui/mcp/WorkspaceMCPKeysServices.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

// The workspace MCP keys of every wyrle, or of one when `wyrleId` is set:
// a key is created here, waiting tool calls are answered and keys opened.
class WorkspaceMCPManagementView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceMCPManagementView(WorkspaceMCPKeysServices services,
        std::optional<QString> wyrleId = std::nullopt, QWidget *parent = nullptr);
    ~WorkspaceMCPManagementView() override;

private:
    WorkspaceMCPKeysServices m_services;
    std::optional<QString> m_wyrleId;
};

} // namespace quorell
