#pragma once

#include "ui/connectedapps/ConnectedAppPhaseButton.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;

namespace quorell {

class AddMCPServerFormModel;
class Clock;
class FormTextField;
class MCPServerManager;
class SecureFieldWithPaste;
class SettingsFormSection;
struct MCPServer;

// The page that registers a new MCP server for the account, pushed on the
// stack of the sheet that shows it; it pops itself after a successful add.
// Cancel pops it too, and leaves an add in flight to finish.
class AddMCPServerForm final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        MCPServerManager &servers;
        Clock &clock;
    };

    // onAdded receives the created server once, before the form closes.
    AddMCPServerForm(Services services, std::function<void(const MCPServer &)> onAdded, QWidget *parent = nullptr);
    ~AddMCPServerForm() override;

    AddMCPServerFormModel &model() const { return *m_model; }
    FormTextField *addressField() const { return m_address; }
    FormTextField *nameField() const { return m_name; }
    QComboBox *authTypePicker() const { return m_authType; }
    SecureFieldWithPaste *tokenField() const { return m_token; }
    QComboBox *transportPicker() const { return m_transport; }
    QAbstractButton *addButton() const { return m_add.button; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void refresh();
    void close();

    std::shared_ptr<AddMCPServerFormModel> m_model;
    FormTextField *m_address;
    FormTextField *m_name;
    SettingsFormSection *m_first;
    QComboBox *m_authType;
    QWidget *m_tokenRow;
    SecureFieldWithPaste *m_token;
    QComboBox *m_transport;
    QPushButton *m_cancel;
    ConnectedAppPhaseButton m_add;
};

} // namespace quorell
