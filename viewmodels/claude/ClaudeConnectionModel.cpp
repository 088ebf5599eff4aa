/*
 * Works out the state of a Claude connection from the user's provider accounts, then the computer
 * the account is bound to, then the local helper's status. load does this and can launch a helper
 * that isn't running; startWaitingForHelper then polls in m_startTask for what is left of the
 * launch window. Each load takes a new number and the current session and checks both after its
 * awaits, so an overtaken load stops without setting a result. mappedState turns a helper answer
 * into a state for both paths.
 */
#include "viewmodels/claude/ClaudeConnectionModel.h"

#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "localagent/claude/ClaudeHelperError.h"
#include "localagent/claude/ClaudeHelperLaunching.h"
#include "models/workspace/AccountConfigText.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/auth/SignedInAccount.h"
#include "viewmodels/claude/ClaudeRelayControl.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

const QString claudeConnectionProvider = QStringLiteral("claude_agent");

bool isClaudeHelperNotRunning(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ClaudeHelperError &error) {
        return std::holds_alternative<claudehelpererror::NotRunning>(error.errorCase());
    } catch (...) {
        return false;
    }
}

} // namespace

ClaudeConnectionModel::ClaudeConnectionModel(Dependencies dependencies, std::optional<QString> accountId,
    QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_accountId(std::move(accountId))
{
}

ClaudeConnectionModel::~ClaudeConnectionModel()
{
    // Both tasks run coroutines that use this model; they test their token after an await, before
    // they touch a member again.
    m_startTask.cancel();
    m_signInTask.cancel();
}

std::optional<ClaudeConnectionModel::Session> ClaudeConnectionModel::captureSession() const
{
    const std::optional<QString> uid = m_deps.signedIn.currentFirebaseUserID();
    if (!uid)
        return std::nullopt;
    return Session{.uid = *uid, .generation = m_deps.signedIn.sessionGeneration()};
}

bool ClaudeConnectionModel::isSessionCurrent(const Session &session) const
{
    return m_deps.signedIn.isCurrent(session.generation, session.uid);
}

bool ClaudeConnectionModel::isLoadCurrent(const Session &session, quint64 generation) const
{
    return isSessionCurrent(session) && generation == m_loadGeneration;
}

bool ClaudeConnectionModel::isBoundHere(const ProviderAccount &account)
{
    // A missing key reads as empty, which is never this computer's id.
    const QString agentId = configText(account.accountConfig, QStringLiteral("local_agent_id"));
    return !agentId.isEmpty() && agentId == m_deps.relay.localAgentId();
}

void ClaudeConnectionModel::setState(ClaudeConnectionState state)
{
    m_notifier.assign(m_state, std::move(state), Field::state);
}

void ClaudeConnectionModel::announce(const QString &text)
{
    m_deps.announcer.announce(text);
}

ClaudeConnectionState ClaudeConnectionModel::mappedState(const ClaudeHelperClient::Status &status) const
{
    // The order counts: a missing Claude outranks the sign-in, and an unknown sign-in must be
    // caught before it is dereferenced. Signed in with an account held gives alreadyConnected;
    // without one, ready.
    if (!status.claudeInstalled)
        return ClaudeConnectionState::Case::claudeNotInstalled;
    if (!status.signedIn)
        return ClaudeConnectionState::Case::couldntCheck;
    if (!*status.signedIn)
        return ClaudeConnectionState::Case::signedOut;
    if (m_account)
        return ClaudeConnectionState::Case::alreadyConnected;
    return ClaudeConnectionState::ready(status.subscription);
}

QCoro::Task<std::optional<QList<ProviderAccount>>> ClaudeConnectionModel::fetchAccounts(QString uid,
    CancellationToken token)
{
    auto request = ProviderAccountsAPI::listAccounts(std::move(uid), m_deps.api, std::move(token));
    Settled<QList<ProviderAccount>> fetched = co_await guarded(this, settled(std::move(request)));
    // Has no value when the request failed, while a user without accounts gives an empty list.
    // load needs the difference: an empty list clears the account held, a failure keeps it.
    co_return std::move(fetched.value);
}

QCoro::Task<bool> ClaudeConnectionModel::load(CancellationToken token)
{
    // The former wait for the helper ends first, or its result could overwrite what this load
    // finds.
    m_startTask.cancel();
    // If a second load starts while the first, numbered 4, waits for the list, m_loadGeneration is
    // 5 when the first resumes, and the first returns false.
    const quint64 generation = ++m_loadGeneration;
    const std::optional<Session> session = captureSession();
    setState(ClaudeConnectionState::Case::checking);

    // A failed list is not reported: the load goes on with the account held.
    std::optional<QList<ProviderAccount>> accounts;
    if (session) {
        auto fetch = fetchAccounts(session->uid, token);
        accounts = co_await std::move(fetch);
    }
    if (!session || token.isCancelled() || !isLoadCurrent(*session, generation))
        co_return false;

    if (accounts) {
        m_accountsKnown = true;
        // With an account id given only that account will do; otherwise the first Claude account
        // in the list is taken. No match clears the account held.
        const auto chosen = std::find_if(accounts->cbegin(), accounts->cend(), [this](const ProviderAccount &a) {
            return a.provider == claudeConnectionProvider && (!m_accountId || a.id == *m_accountId);
        });
        m_notifier.assign(m_account, chosen == accounts->cend() ? std::nullopt : std::optional(*chosen),
            Field::account);
        // All accounts count here, not only the chosen one.
        const bool anyBoundHere = std::any_of(accounts->cbegin(), accounts->cend(),
            [this](const ProviderAccount &a) { return a.provider == claudeConnectionProvider && isBoundHere(a); });
        // If this model shows account A while account B runs on this computer, the wish must stay,
        // as B still needs the relay.
        if (m_deps.relay.isRelayWantedForCurrentUser() && !anyBoundHere)
            m_deps.relay.clearRelayWanted();
    }
    // Without any list the account is unknown, and offering to connect could
    // make a second one beside it.
    if (!m_accountsKnown) {
        setState(ClaudeConnectionState::Case::couldntCheck);
        co_return true;
    }
    if (m_deps.devSlot) {
        setState(ClaudeConnectionState::failed(QStringLiteral("Quorell Helper isn't available in a dev slot build.")));
        co_return true;
    }
    // Decided before the helper is asked: this computer's helper can't speak for Claude on another
    // one, and it isn't launched for that.
    if (m_account && !isBoundHere(*m_account)) {
        setState(ClaudeConnectionState::Case::otherMac);
        co_return true;
    }

    auto statusRequest = m_deps.helper.status(token);
    const Settled<ClaudeHelperClient::Status> status = co_await guarded(this, settled(std::move(statusRequest)));
    if (token.isCancelled() || !isLoadCurrent(*session, generation))
        co_return false;
    if (status.value) {
        m_deps.launcher.markAnswered();
        setState(mappedState(*status.value));
        co_return true;
    }
    if (isCancellationError(status.failure))
        co_return false;
    if (!isClaudeHelperNotRunning(status.failure)) {
        setState(ClaudeConnectionState::Case::couldntCheck);
        co_return true;
    }
    // Only a NotRunning failure gets this far. While a launch is pending, a new load doesn't
    // launch again but goes on waiting for the first.
    if (!m_deps.launcher.isLaunchPending()) {
        const std::optional<QString> helperApp = m_deps.launcher.helperAppURL();
        if (!helperApp) {
            setState(ClaudeConnectionState::Case::helperNotInstalled);
            co_return true;
        }
        m_deps.launcher.launch(*helperApp);
    }
    setState(ClaudeConnectionState::Case::startingHelper);
    startWaitingForHelper(*session);
    co_return true;
}

void ClaudeConnectionModel::startWaitingForHelper(Session session)
{
    // The wait gets what is left of the launch window: with a window of 20 s and a launch 5 s ago,
    // 15 s. Without a pending launch the limit stays zero, and past the window it is negative;
    // waitForHelperStatus then returns at once without a status, which gives helperNotRunning.
    std::chrono::milliseconds limit{0};
    const std::optional<Clock::Instant> launchedAt = m_deps.launcher.launchedAt();
    if (m_deps.launcher.isLaunchPending() && launchedAt) {
        limit = std::chrono::duration_cast<std::chrono::milliseconds>(helperLaunchWindow
            - (m_deps.clock.monotonicNow() - *launchedAt));
    }
    // Every load cancelled the previous wait already.
    m_startTask = m_tasks.startNow([this, limit, session](CancellationToken token) -> QCoro::Task<void> {
        auto wait = waitForHelperStatus(limit, token);
        const std::optional<ClaudeHelperClient::Status> status = co_await guarded(this, std::move(wait));
        if (token.isCancelled() || !isSessionCurrent(session))
            co_return;
        if (!status) {
            setState(ClaudeConnectionState::Case::helperNotRunning);
            announce(QStringLiteral("Quorell Helper isn't running on this computer."));
            co_return;
        }
        m_deps.launcher.markAnswered();
        setState(mappedState(*status));
        announce(m_state.statusText());
    });
}

QCoro::Task<std::optional<ClaudeHelperClient::Status>> ClaudeConnectionModel::waitForHelperStatus(
    std::chrono::milliseconds limit, CancellationToken token)
{
    if (limit <= std::chrono::milliseconds::zero())
        co_return std::nullopt;
    // The poller and the time limit race; whichever ends first ends the other.
    // The model may be gone after any await here; its token then ends the loop.
    Clock &clock = m_deps.clock;
    const ClaudeHelperClient helper = m_deps.helper;
    CancellationSource race(token);
    const CancellationToken raceToken = race.token();
    // The lambda holds a copy of race, and cancelling that copy ends raceToken for the loop. A
    // sleep that failed, as when the loop cancels the timer, leaves race alone.
    TaskHandle timer =
        m_tasks.startNow([&clock, limit, race](CancellationToken timerToken) mutable -> QCoro::Task<void> {
            auto sleep = clock.sleep(limit, timerToken);
            const Settled<void> slept = co_await settled(std::move(sleep));
            if (!slept.failure)
                race.cancel();
        });
    std::optional<ClaudeHelperClient::Status> status;
    // Each round pauses before it asks, because load got no answer from the helper just before.
    while (!status && !raceToken.isCancelled()) {
        // A failed sleep or status call only means another round.
        auto pause = clock.sleep(helperPollInterval, raceToken);
        co_await settled(std::move(pause));
        if (raceToken.isCancelled())
            break;
        auto request = helper.status(raceToken);
        Settled<ClaudeHelperClient::Status> answer = co_await settled(std::move(request));
        // An answer is kept even if the limit ran out during the call, since the token isn't
        // tested again before the return.
        status = std::move(answer.value);
    }
    // Ends the sleep when an answer came first, so the timer doesn't run on for the rest of the
    // limit.
    timer.cancel();
    co_return status;
}

} // namespace quorell
