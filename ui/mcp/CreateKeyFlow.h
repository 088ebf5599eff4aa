#pragma once

#include "ui/mcp/WorkspaceMCPKeysServices.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace quorell {

class CreateKeyForm;
class KeyCreatedForm;
struct MintWorkspaceMCPTokenResponse;

// The page pushed to create a key: the form until a key is minted, then the
// key shown once in its place, with no way back to the form.
class CreateKeyFlow final : public QWidget
{
    Q_OBJECT

public:
    CreateKeyFlow(std::shared_ptr<WorkspaceMCPManagementViewModel> model, std::optional<QString> wyrleId,
        const WorkspaceMCPKeysServices &services, QWidget *parent = nullptr);

    CreateKeyForm *form() const { return m_form; }
    // None until a key was minted.
    KeyCreatedForm *created() const { return m_created; }

private:
    void showCreated(const MintWorkspaceMCPTokenResponse &response);

    std::shared_ptr<WorkspaceMCPManagementViewModel> m_model;
    WorkspaceMCPKeysServices m_services;
    QStackedLayout *m_stages;
    CreateKeyForm *m_form;
    KeyCreatedForm *m_created = nullptr;
};

} // namespace quorell
