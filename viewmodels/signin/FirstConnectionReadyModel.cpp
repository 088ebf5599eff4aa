/*
 * Finds out whether Ombry can answer and turns the result into a state that is shown and spoken.
 * Both appeared() and retry() lead to checkConnection(), which sets checking, optionally
 * initialises the account, fetches the agent record and lets stateFor() judge it. Results pass
 * through setState(), which reports a change and has it announced while the screen is shown. The
 * appearance check is held in a handle and can be cancelled; a retry is not.
 */
#include "viewmodels/signin/FirstConnectionReadyModel.h"

#include "models/providers/ProviderCatalog.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "models/workspace/Role.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/SignedInObject.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/SignedInProviderAccounts.h"
#include "services/roles/RoleService.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// Ends in a space because announcementText() appends the reason directly to it.
const QString kFirstConnectionCannotAnswer = QStringLiteral("Ombry can't answer yet. ");

// A slug the catalog does not know is shown as it stands.
QString firstConnectionProviderName(const QString &slug)
{
    const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(slug);
    return entry ? entry->displayName : slug;
}

} // namespace

FirstConnectionReadyModel::State FirstConnectionReadyModel::State::ready(QString provider, QString model)
{
    State state;
    state.kind = Kind::ready;
    state.provider = std::move(provider);
    state.model = std::move(model);
    return state;
}

FirstConnectionReadyModel::FirstConnectionReadyModel(Dependencies dependencies, std::optional<QString> accountId,
    QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_accountId(std::move(accountId))
{
}

FirstConnectionReadyModel::~FirstConnectionReadyModel()
{
    m_appearCheck.cancel();
}

void FirstConnectionReadyModel::appeared()
{
    m_shown = true;
    m_appearCheck.cancel();
    m_appearCheck = startTaskNow([this](CancellationToken token) { return checkConnection(false, std::move(token)); });
}

void FirstConnectionReadyModel::disappeared()
{
    // Lowered before the cancellation: a cancelled check ends as checkFailed, which would
    // otherwise be spoken for a screen that has gone.
    m_shown = false;
    m_appearCheck.cancel();
}

// The function keeps a reference to the slot and looks up the service at each call, so it follows
// a change of account. The slot has to outlive the function.
std::function<QCoro::Task<void>(QString, CancellationToken)> FirstConnectionReadyModel::initializingThrough(
    const OptionalRef<ProviderAccountService> &accounts)
{
    return [&accounts](QString accountId, CancellationToken token) -> QCoro::Task<void> {
        co_await signedInObject(accounts).initializeAccount(std::move(accountId), std::move(token));
    };
}

std::function<QCoro::Task<void>(QString, CancellationToken)> FirstConnectionReadyModel::initializingThrough(
    const SignedInProviderAccounts &accounts)
{
    return initializingThrough(accounts.slot());
}

// The handle is not kept, so disappeared() cannot cancel this check. If it ends after the screen
// has gone, the state is written but not spoken.
void FirstConnectionReadyModel::retry()
{
    startTaskNow([self = QPointer(this)](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->checkConnection(true, std::move(token));
    });
}

QCoro::Task<void> FirstConnectionReadyModel::checkConnection(bool refresh, CancellationToken token)
{
    const QPointer<FirstConnectionReadyModel> self(this);
    setState(State::checking());
    if (refresh && m_accountId) {
        // A copy, since setAccountId() may replace the member while the call is waiting.
        const QString accountId = *m_accountId;
        try {
            co_await m_deps.initializeAccount(accountId, token);
        } catch (...) {
            // The check itself tells whether the connection answers.
        }
        if (!self)
            co_return;
    }
    // Starts as the failed outcome, so the handler below has nothing to set; a fetched record
    // replaces it.
    State result = State::checkFailed();
    try {
        const Role ombry = co_await m_deps.roles.fetchPersonalOmbry(std::nullopt, token);
        result = stateFor(ombry);
    } catch (...) {
        // Any failure, our own cancellation included, is a failed check.
    }
    if (self)
        setState(std::move(result));
}

QString FirstConnectionReadyModel::announcementText() const
{
    switch (m_state.kind) {
    case State::Kind::ready:
        return m_state.provider + QStringLiteral(" is connected");
    case State::Kind::checking:
        return {};
    case State::Kind::notReady:
        return kFirstConnectionCannotAnswer + QStringLiteral("Ombry has no AI model to answer with yet.");
    case State::Kind::checkFailed:
        return kFirstConnectionCannotAnswer
            + QStringLiteral("Quorell couldn't check Ombry's connection. Check your connection and try again.");
    }
    // Reached just for a value outside the enum. Without a default case the compiler can warn when
    // a new Kind is not handled.
    return {};
}

FirstConnectionReadyModel::State FirstConnectionReadyModel::stateFor(const Role &ombry)
{
    if (!ombry.providerAccountId || !ombry.provider || !ombry.model)
        return State::notReady();
    return State::ready(firstConnectionProviderName(*ombry.provider), *ombry.model);
}

void FirstConnectionReadyModel::setState(State state)
{
    // An unchanged state is not spoken again. A repeated failure still is, because each check
    // passes through checking first: checkFailed, checking, checkFailed gives two changes.
    if (m_notifier.assign(m_state, std::move(state), Field::state))
        announceState(m_state);
}

void FirstConnectionReadyModel::announceState(const State &state)
{
    if (state.kind == State::Kind::checking || !m_shown)
        return;
    m_deps.announcer.announce(announcementText());
}

} // namespace quorell
