#include "viewmodels/aiconnections/OpenRouterSignInModel.h"

#include "base/async/TaskHandle.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

using RouterCase = OpenRouterKeyForm::OpenRouterSignInCase;
using RouterField = ProviderKeyFormViewModel::Field;

} // namespace

OpenRouterSignInModel::OpenRouterSignInModel(std::shared_ptr<ProviderKeyFormViewModel> form, Route route,
    std::function<void()> onSignedIn, QObject *parent)
    : QObject(parent)
    , m_form(std::move(form))
    , m_route(std::move(route))
    , m_onSignedIn(std::move(onSignedIn))
{
    connect(m_form.get(), &ProviderKeyFormViewModel::changed, this, [this](RouterField field) {
        switch (field) {
        case RouterField::openRouterSignInPhase:
        case RouterField::displayName:
        case RouterField::acceptedPrivacy:
        case RouterField::saving:
        case RouterField::apiKey:
            Q_EMIT changed();
            return;
        default:
            return;
        }
    });
}

bool OpenRouterSignInModel::signedIn() const
{
    return m_form->openRouter()->openRouterSignInPhase() == RouterCase::success;
}

bool OpenRouterSignInModel::signingIn() const
{
    return m_form->openRouter()->openRouterSignInPhase() == RouterCase::signingIn;
}

bool OpenRouterSignInModel::signInEnabled() const
{
    return m_form->openRouter()->canStartOpenRouterSignIn();
}

QString OpenRouterSignInModel::errorText() const
{
    return m_form->openRouter()->openRouterSignInPhase().errorMessage();
}

bool OpenRouterSignInModel::keyFieldEnabled() const
{
    return !signingIn();
}

void OpenRouterSignInModel::signIn()
{
    if (!m_form->openRouter()->canStartOpenRouterSignIn())
        return;
    OpenRouterKeyForm::OpenRouterSignInRoute route;
    route.authorizeEndpoint = m_route.authorizeEndpoint;
    route.apiBaseURL = m_route.apiBaseURL;
    route.account = m_route.account;
    route.authenticate = [&browser = m_route.browser](QUrl page) {
        return browser.authenticate(std::move(page), QStringLiteral("quorell"), false);
    };
    // Not tied to the section: the form checks after every wait whether it
    // is still on screen while its account lasts, and undoes a late account.
    startTaskLater([form = m_form, route = std::move(route),
                       model = QPointer(this)](CancellationToken) mutable -> QCoro::Task<void> {
        co_await form->openRouter()->signInWithOpenRouter(std::move(route));
        if (model && form->openRouter()->openRouterSignInPhase() == RouterCase::success && model->m_onSignedIn)
            model->m_onSignedIn();
    });
}

void OpenRouterSignInModel::cancel()
{
    if (signingIn() && m_route.cancelPage)
        m_route.cancelPage();
}

void OpenRouterSignInModel::setApiKey(const QString &key)
{
    m_form->setApiKey(key);
}

} // namespace quorell
