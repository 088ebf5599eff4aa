#pragma once

#include "services/account/AccountHandle.h"
#include "viewmodels/settings/ProviderKeyFormPhase.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;

// The OpenRouter part of the AI connection form: the browser sign-in that
// makes a connection without a pasted key (a pasted key works as for any
// provider). Its phase is told through the form's changed(Field). Lives
// inside its form; main thread only.
class OpenRouterKeyForm final
{
public:
    enum class OpenRouterSignInCase { idle, signingIn, success, error };
    using OpenRouterSignInPhase = ProviderKeyFormPhase<OpenRouterSignInCase>;

    // What the sign-in needs of the add flow.
    struct OpenRouterSignInRoute
    {
        // OpenRouter's authorization page (configuration) and the backend's
        // API base, where the page sends the browser back.
        QString authorizeEndpoint{};
        QString apiBaseURL{};
        // The account the sheet was opened for: the sign-in goes for its
        // user, and what comes back applies only while it lasts.
        AccountHandle account{};
        // Shows the page in a web authentication session and gives the
        // address it ended at under the "quorell" scheme. The user closing
        // it fails with WebAuthenticationSessionError canceledLogin.
        std::function<QCoro::Task<QUrl>(QUrl page)> authenticate{};
    };

    explicit OpenRouterKeyForm(ProviderKeyFormViewModel &form);

    const OpenRouterSignInPhase &openRouterSignInPhase() const { return m_openRouterSignInPhase; }
    void setOpenRouterSignInPhase(OpenRouterSignInPhase phase);
    bool canStartOpenRouterSignIn() const;

    // The browser sign-in, the code exchange and the new account's
    // initialization. An account made for a form that has left the screen
    // meanwhile is deleted again for the same user.
    QCoro::Task<void> signInWithOpenRouter(OpenRouterSignInRoute route);

private:
    // The sheet is on screen and the account the sign-in began for lasts.
    bool openRouterFormCurrent(const OpenRouterSignInRoute &route) const;
    QCoro::Task<void> discardOffScreenOpenRouterAccount(QString accountId, std::optional<QString> userAtStart,
        AccountHandle account);

    ProviderKeyFormViewModel &m_form;
    OpenRouterSignInPhase m_openRouterSignInPhase;
};

} // namespace quorell
