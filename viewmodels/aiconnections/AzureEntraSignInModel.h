#pragma once

#include "base/async/TaskHandle.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>
#include <optional>

namespace quorell {

class AzureOpenAIKeyForm;
class Clipboard;
class Clock;
class ProviderKeyFormViewModel;

namespace ProviderAccountsAPI {
struct AzureDeployment;
}

// What the Microsoft sign-in section shows and does over the form: one
// sign-in task at a time (every start replaces the one running; cancelling
// or leaving the form ends it and the flow at the backend), the discovery
// choices, the copy of the code, and the texts of each state. Tasks keep the
// form alive while they run. Main thread only.
class AzureEntraSignInModel final : public QObject
{
    Q_OBJECT

public:
    AzureEntraSignInModel(std::shared_ptr<ProviderKeyFormViewModel> form, Clock &clock, Clipboard &clipboard,
        QObject *parent = nullptr);
    // Ends the sign-in task (the backend flow is leaveForm's to end).
    ~AzureEntraSignInModel() override;

    const ProviderKeyFormViewModel &form() const { return *m_form; }
    // The Azure part of the form, which the section binds to.
    const AzureOpenAIKeyForm &azure() const;

    // Signing in again for a stored account: no intro, no discovery, the
    // status on top and the buttons' own texts.
    bool isEditing() const;
    // In edit mode, the status text.
    QString introText() const;
    bool showsStartingRow() const;
    bool showsCode() const;
    bool codeCopied() const { return m_codeCopied; }
    QString copyButtonText() const;
    // None when the backend's address is not a web page to open.
    std::optional<QUrl> verificationLink() const;
    QString statusText() const;
    // Beside the code's progress; in edit mode the status stands on top instead.
    bool showsCodeStatus() const;
    bool showsCodeProgress() const;

    bool showsDiscovery() const;
    bool showsResourceChooser() const;
    bool showsDeploymentChooser() const;
    bool choosersEnabled() const;
    bool useDeploymentEnabled() const;
    // What the discovery says under its choosers when it is not loading; empty for nothing.
    QString discoveryNote() const;
    bool showsRetryDiscovery() const;
    // A deployment's row: its name, " · " and its model.
    static QString deploymentRowText(const ProviderAccountsAPI::AzureDeployment &deployment);

    bool showsSignInButton() const;
    QString signInButtonText() const;
    bool signInEnabled() const;
    bool showsCancel() const;

    // "Sign in with Microsoft" and "Sign In Again"; editing, "Sign In Again"
    // and "Restart Sign In".
    void signIn();
    // Ends the discovery and signs in for the chosen deployment.
    void useDeployment();
    void cancelSignIn();
    void retryDiscovery();
    void chooseSubscription(const QString &id);
    void chooseResource(const QString &id);
    void chooseDeployment(const QString &id);
    void copyCode();
    // The form leaves the screen: the task ends, and a sign-in under way is
    // cancelled at the backend.
    void leaveForm();

Q_SIGNALS:
    // Anything the section shows may have changed.
    void changed();

private:
    enum class StartForm { plain, deployment };
    void startSignInTask(StartForm start);

    const std::shared_ptr<ProviderKeyFormViewModel> m_form;
    Clock &m_clock;
    Clipboard &m_clipboard;
    bool m_codeCopied = false;
    TaskHandle m_signIn;
};

} // namespace quorell
