#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace quorell {

class AzureEntraSignInModel;
class Clipboard;
class Clock;
class DeviceCodeRow;
class ProviderKeyFormViewModel;
class SmallSpinner;
class TextLinkButton;

// The Microsoft Entra sign-in of an Azure OpenAI connection, shown below the
// Azure fields while the form uses Entra (add form and edit sheet alike): a
// device code entered at Microsoft, polled until the backend reports, and,
// when the form discovers resources, the subscription, resource and
// deployment choosers between two sign-ins. The polling belongs to the
// section; the form ends it through leaveForm when it leaves the screen.
// Object name "AzureEntraSignInSection".
class AzureEntraSignInSection final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        Clock &clock;
        Clipboard &clipboard;
    };

    AzureEntraSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
        QWidget *parent = nullptr);
    ~AzureEntraSignInSection() override;

    // The form left the screen: polling stops, and a sign-in under way is
    // cancelled at the backend too.
    void leaveForm();

private:
    QComboBox *addChooser(const QString &title, const QString &name, QWidget *&row);
    void refresh();
    void refreshChoosers();

    AzureEntraSignInModel *m_model;
    QLabel *m_intro;
    QWidget *m_startingRow;
    QLabel *m_startingStatus;
    QWidget *m_codeGroup;
    DeviceCodeRow *m_code;
    TextLinkButton *m_openPage;
    SmallSpinner *m_codeProgress;
    QLabel *m_codeStatus;
    QWidget *m_discovery;
    QWidget *m_subscriptionRow = nullptr;
    QComboBox *m_subscriptions;
    QWidget *m_resourceRow = nullptr;
    QComboBox *m_resources;
    QWidget *m_deploymentRow = nullptr;
    QComboBox *m_deployments;
    QPushButton *m_useDeployment;
    QWidget *m_loadingRow;
    QLabel *m_discoveryNote;
    QPushButton *m_retryDiscovery;
    QPushButton *m_signIn;
    QPushButton *m_cancel;
};

} // namespace quorell
