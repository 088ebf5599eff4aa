/*
 * Turns the content's appearance and changes of app state and sign-in into attempts to accept a
 * staged invitation. All triggers end in attempt(), which reads the sign-in flag afresh and leaves
 * the decision to the app state. Appearance attempts share one handle and can be cancelled, while
 * change attempts are collected in a group. Separately, a change of the invitation's failure text
 * drives the alert flag.
 */
#include "viewmodels/workspace/WyrleInviteDeepLinkHandlingModifier.h"

#include "base/async/GuardedAwait.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "services/auth/AuthService.h"

#include <utility>

namespace quorell {

// Both callbacks hold auth by reference, so it must outlive the modifier that gets these
// dependencies.
WyrleInviteDeepLinkHandlingModifier::Dependencies WyrleInviteDeepLinkHandlingModifier::Dependencies::overSignIn(
    AppState &appState, const AuthService &auth)
{
    return {
        .appState = appState,
        .isAuthenticated = [&auth] { return auth.isAuthenticated(); },
        .observeAuthentication =
            [&auth](const QObject *context, std::function<void()> onChange) {
                // With context as the receiver, Qt drops the connection when that object is
                // destroyed, so onChange can't run on a dead modifier.
                QObject::connect(&auth, &AuthService::changed, context,
                    [onChange = std::move(onChange)](AuthService::Field field) {
                        if (field == AuthService::Field::isAuthenticated)
                            onChange();
                    });
            },
    };
}

WyrleInviteDeepLinkHandlingModifier::WyrleInviteDeepLinkHandlingModifier(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Only changes trigger: the appearance covers the values the content starts with.
    connect(&m_deps.appState, &AppState::changed, this, [this](AppState::Field field) {
        switch (field) {
        case AppState::Field::keyVerificationStatus:
        case AppState::Field::hasCompletedOnboarding:
            startChangeAttempt();
            break;
        case AppState::Field::linkAwaitingConfirmation:
            // The person's answer to an outside link: a yes may let the invitation through.
            if (!m_deps.appState.linkAwaitingConfirmation())
                startChangeAttempt();
            break;
        case AppState::Field::pendingWyrleInviteError:
            m_notifier.assign(m_showWyrleInviteErrorAlert,
                m_deps.appState.flows().pendingWyrleInviteError().has_value(), Field::showWyrleInviteErrorAlert);
            break;
        default:
            break;
        }
    });
    m_deps.observeAuthentication(this, [this] { startChangeAttempt(); });
}

WyrleInviteDeepLinkHandlingModifier::~WyrleInviteDeepLinkHandlingModifier()
{
    m_appearanceAttempt.cancel();
}

void WyrleInviteDeepLinkHandlingModifier::appeared()
{
    // A second appearance replaces the attempt of the first, so at most one stays under this
    // handle.
    m_appearanceAttempt.cancel();
    m_appearanceAttempt = startTaskLater([this](CancellationToken) { return attempt(); });
}

void WyrleInviteDeepLinkHandlingModifier::disappeared()
{
    // Attempts started by a change aren't touched and may finish after the content has gone.
    m_appearanceAttempt.cancel();
}

void WyrleInviteDeepLinkHandlingModifier::startChangeAttempt()
{
    // Unlike an appearance, a new change doesn't cancel the attempts before it.
    m_changeAttempts.startLater([this](CancellationToken) { return attempt(); });
}

QCoro::Task<void> WyrleInviteDeepLinkHandlingModifier::attempt()
{
    // The flag as it is now; the app state decides whether the moment has come.
    co_await guarded(this, m_deps.appState.acceptStagedWyrleInvite(m_deps.isAuthenticated()));
}

QString WyrleInviteDeepLinkHandlingModifier::alertMessage() const
{
    return m_deps.appState.flows().pendingWyrleInviteError().value_or(QString());
}

void WyrleInviteDeepLinkHandlingModifier::dismissAlert()
{
    // The alert flag isn't set here: it follows once the app state reports the change of the
    // failure text.
    m_deps.appState.flows().setPendingWyrleInviteError(std::nullopt);
}

} // namespace quorell
