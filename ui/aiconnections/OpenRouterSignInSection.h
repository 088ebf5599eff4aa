#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;
class WebAuthenticationSession;

// The OpenRouter part of the add form: a browser sign-in after which the
// backend holds a key for the account, or a key pasted as with any provider.
// Object name "OpenRouterSignInSection".
class OpenRouterSignInSection final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // The sign-in page in the person's browser, ending at a "quorell" callback.
        WebAuthenticationSession &browser;
        // OpenRouter's authorization page (configuration) and the backend's API base.
        QString authorizeEndpoint{};
        QString apiBaseURL{};
        // Who is signed in now; none: nobody.
        std::function<std::optional<QString>()> currentUserId{};
    };

    // onSignedIn: the sign-in made the connection; the form completes as
    // after Add. Runs at most once, never after the section is gone.
    OpenRouterSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
        std::function<void()> onSignedIn, QWidget *parent = nullptr);
    ~OpenRouterSignInSection() override;
};

} // namespace quorell
