#pragma once

#include "models/workspace/ProviderAccount.h"
#include "ui/aiconnections/ProviderAccountStatus.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AzureEntraSignInSection;
class Clipboard;
class Clock;
class CredentialJSONEditor;
class EditProviderKeySheetModel;
class FormTextField;
class ProviderKeyFormManaging;
class ProviderKeysAnalyticsTracking;
class SecureFieldWithPaste;
class SettingsFormSection;

// What the edit sheet needs of the app: the form's services, the platform
// layers it copies, announces and waits with, and the status row's.
struct EditProviderKeySheetServices
{
    ProviderKeyFormManaging &manager;
    ProviderKeysAnalyticsTracking &analytics;
    AnalyticsService &setupAnalytics;
    Clipboard &clipboard;
    AccessibilityAnnouncer &announcer;
    Clock &clock;
    ProviderAccountStatusServices status;
};

// The window-modal sheet that edits one saved AI connection: its name, its
// credential (an empty field keeps the stored one), its configuration, a
// local server's type and a renewed Microsoft sign-in. onComplete runs
// after a save or a server-type switch, never after Cancel. Deletes itself
// once closed. Object name "EditProviderKeySheet".
class EditProviderKeySheet final : public QDialog
{
    Q_OBJECT

public:
    EditProviderKeySheet(ProviderAccount account, std::function<void()> onComplete,
        EditProviderKeySheetServices services, QWidget *parent = nullptr);
    ~EditProviderKeySheet() override;

    EditProviderKeySheetModel &model() const { return *m_model; }
    // The switch's confirmation and result, while shown.
    QMessageBox *switchConfirmation() const;
    QMessageBox *switchResult() const;

public Q_SLOTS:
    // Refused while the server's type is being switched.
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildCredentials(SettingsFormSection &section, EditProviderKeySheetServices &services);
    // The server type a Hermes or OpenAI-compatible connection can switch to.
    std::optional<QString> serverTypeSwitchTarget() const;
    void confirmServerTypeSwitch();
    void showSwitchResult();
    void refresh();

    const ProviderAccount m_account;
    std::function<void()> m_onComplete;
    EditProviderKeySheetModel *m_model;
    QPushButton *m_cancel;
    QPushButton *m_save;
    FormTextField *m_name;
    SecureFieldWithPaste *m_apiKey = nullptr;
    CredentialJSONEditor *m_serviceAccountJSON = nullptr;
    SecureFieldWithPaste *m_accessKey = nullptr;
    SecureFieldWithPaste *m_secretKey = nullptr;
    AzureEntraSignInSection *m_signIn = nullptr;
    QPushButton *m_switch = nullptr;
    QWidget *m_checking = nullptr;
    SettingsFormSection *m_errorSection;
    QLabel *m_error;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_result;
};

} // namespace quorell
