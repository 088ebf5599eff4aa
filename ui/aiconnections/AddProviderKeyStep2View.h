#pragma once

#include "ui/aiconnections/SignInSectionServices.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quorell {

class AccessibilityAnnouncer;
class CredentialJSONEditor;
class FormTextField;
class ProviderKeyFormViewModel;
class SecureFieldWithPaste;
class SettingsForm;
class SettingsFormSection;
class SmallSpinner;

// What the form and its sign-in sections reach outside the form model.
struct AddProviderKeyStep2Services
{
    AccessibilityAnnouncer &announcer;
    SignInSectionServices signIns;
    // The page the privacy consent links to; none: no link.
    QUrl privacyPolicyURL{};
};

// What the add sheet hears of a connection the form added, in this order.
struct AddProviderKeyStep2Callbacks
{
    std::function<void()> onComplete{};
    std::function<void()> onProviderKeyAdded{};
    std::function<void(const QString &accountId)> onAccountCreated{};
    // Closes the add sheet.
    std::function<void()> dismissSheet{};
};

// Step 2 of the add sheet: one provider's form, from its key page and the
// privacy consent to the credential, the probe's warning and the error, with
// Add at the foot. The form model is shared with the work it starts, which
// may outlive the view; a failed or warned add keeps every field.
class AddProviderKeyStep2View final : public QWidget
{
    Q_OBJECT

public:
    AddProviderKeyStep2View(std::shared_ptr<ProviderKeyFormViewModel> viewModel, AddProviderKeyStep2Callbacks callbacks,
        const AddProviderKeyStep2Services &services, QWidget *parent = nullptr);
    ~AddProviderKeyStep2View() override;

    // The page's title: the provider's name.
    QString title() const;
    // While a browser sign-in runs the person may neither go back nor close
    // the sheet.
    bool navigationLocked() const;

    // Adds the connection and, once it exists, tells the sheet and closes
    // it; skipPreflight adds one the probe warned about.
    void finishAdd(bool skipPreflight);

Q_SIGNALS:
    void navigationLockedChanged(bool locked);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void addKeyPageSection();
    void addPrivacySection();
    void addCredentialSection();
    void addMessageSections();
    void refresh();
    // The shown probe warning is reported once for its attempt.
    void reportShownPreflightFailure();
    void leaveForm();

    std::shared_ptr<ProviderKeyFormViewModel> m_viewModel;
    AddProviderKeyStep2Callbacks m_callbacks;
    AddProviderKeyStep2Services m_services;
    SettingsForm *m_form;

    QCheckBox *m_privacy = nullptr;
    QWidget *m_pasteSection = nullptr;
    FormTextField *m_name = nullptr;
    SecureFieldWithPaste *m_apiKey = nullptr;
    SecureFieldWithPaste *m_accessKey = nullptr;
    SecureFieldWithPaste *m_secretKey = nullptr;
    CredentialJSONEditor *m_credentialJSON = nullptr;
    CodexSignInSection *m_codex = nullptr;
    AzureEntraSignInSection *m_entra = nullptr;
    SettingsFormSection *m_credentialSection = nullptr;
    SettingsFormSection *m_preflightSection = nullptr;
    QLabel *m_preflightMessage = nullptr;
    QPushButton *m_addAnyway = nullptr;
    SettingsFormSection *m_errorSection = nullptr;
    QLabel *m_errorMessage = nullptr;
    QPushButton *m_add;
    SmallSpinner *m_verifying;
    QString m_reportedPreflightAttempt;
    bool m_navigationLocked = false;
};

} // namespace quorell
