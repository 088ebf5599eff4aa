#pragma once

#include <QtWidgets/QWidget>

#include <memory>

namespace quorell {

class Clipboard;
class Clock;
class ProviderKeyFormViewModel;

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
};

} // namespace quorell
