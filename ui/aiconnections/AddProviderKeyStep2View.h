#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class Clipboard;
class Clock;
class ProviderKeyFormViewModel;
class WebAuthenticationSession;

// What the form and its sign-in sections reach outside the form model.
struct AddProviderKeyStep2Services
{
    AccessibilityAnnouncer &announcer;
    Clock &clock;
    Clipboard &clipboard;
    WebAuthenticationSession &webAuthenticationSession;
    // The OpenRouter authorization page and the backend's API base.
    QString openRouterAuthorizeEndpoint{};
    QString apiBaseURL{};
    // Who is signed in now; none: nobody.
    std::function<std::optional<QString>()> currentUserId{};
    // The page the privacy consent links to.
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
// may outlive the view.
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

Q_SIGNALS:
    void navigationLockedChanged(bool locked);

private:
    std::shared_ptr<ProviderKeyFormViewModel> m_viewModel;
    AddProviderKeyStep2Callbacks m_callbacks;
    AddProviderKeyStep2Services m_services;
};

} // namespace quorell
