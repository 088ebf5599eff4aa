#pragma once

#include "services/account/AccountHandle.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;
class WebAuthenticationSession;

// What the OpenRouter section shows and does over the form: the browser
// sign-in in a task that outlives the section (the form decides what a late
// result still means), and the completion once it made the connection.
// Main thread only.
class OpenRouterSignInModel final : public QObject
{
    Q_OBJECT

public:
    struct Route
    {
        // The sign-in page in the person's browser, ending at a "quorell" callback.
        WebAuthenticationSession &browser;
        // OpenRouter's authorization page (configuration) and the backend's API base.
        QString authorizeEndpoint{};
        QString apiBaseURL{};
        // The account the sheet was opened for.
        AccountHandle account{};
        // Ends a page still waiting for its callback, as if the person closed it.
        std::function<void()> cancelPage{};
    };

    // onSignedIn: once the sign-in made the connection; never after this
    // model is gone.
    OpenRouterSignInModel(std::shared_ptr<ProviderKeyFormViewModel> form, Route route, std::function<void()> onSignedIn,
        QObject *parent = nullptr);

    const ProviderKeyFormViewModel &form() const { return *m_form; }

    bool signedIn() const;
    bool signingIn() const;
    bool signInEnabled() const;
    // The section's own line of a failed sign-in; empty for none.
    QString errorText() const;
    bool keyFieldEnabled() const;

    void signIn();
    // Closes the page still waiting, while signing in.
    void cancel();
    void setApiKey(const QString &key);

Q_SIGNALS:
    // Anything the section shows may have changed.
    void changed();

private:
    const std::shared_ptr<ProviderKeyFormViewModel> m_form;
    const Route m_route;
    std::function<void()> m_onSignedIn;
};

} // namespace quorell
