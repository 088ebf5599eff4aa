/*
 * Runs what the user starts on a Claude connection: signing in through the local helper,
 * connecting an account, and moving it to this computer. connect and moveToThisMac need the relay
 * first, so both go through ensureRelayConnected and, if it fails, failRelay, which withdraws the
 * wish for a relay unless the held account runs here. signIn only starts the helper's sign-in;
 * waitForSignIn then polls for its end in a task of its own.
 */
#include "viewmodels/claude/ClaudeConnectionModel.h"

#include "api/provideraccounts/ProviderAccountRecords.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "localagent/claude/ClaudeHelperError.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/SignedInObject.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "viewmodels/claude/ClaudeRelayControl.h"

namespace quorell {

namespace {

const QString claudeConnectionRelayFailure = QStringLiteral(
    "This computer couldn't connect to Quorell, so Claude can't be reached. Check your connection and try again.");

// Rethrowing is how the exception's type is reached, and std::rethrow_exception must not get a
// null pointer, so signIn checks for a failure first.
bool isClaudeHelperRejectedWith(const std::exception_ptr &failure, int status)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ClaudeHelperError &error) {
        const auto *rejected = std::get_if<claudehelpererror::Rejected>(&error.errorCase());
        return rejected && rejected->status == status;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<void> ClaudeConnectionModel::signIn()
{
    auto request = m_deps.helper.signIn();
    const Settled<void> started = co_await guarded(this, settled(std::move(request)));
    if (!started.failure) {
        setState(ClaudeConnectionState::Case::signingIn);
        // A second sign-in replaces the wait of the first, so that only one poll goes on to set
        // the state.
        m_signInTask.cancel();
        m_signInTask = m_tasks.startNow([this](CancellationToken token) { return waitForSignIn(std::move(token)); });
        co_return;
    }
    if (isClaudeHelperRejectedWith(started.failure, 409)) {
        setState(ClaudeConnectionState::Case::claudeNotInstalled);
        announce(QStringLiteral("Claude isn't installed on this computer."));
        co_return;
    }
    const QString message = QStringLiteral("Quorell Helper couldn't start Claude's sign-in.");
    setState(ClaudeConnectionState::failed(message));
    announce(message);
}

QCoro::Task<void> ClaudeConnectionModel::waitForSignIn(CancellationToken token)
{
    // The model may be gone after any await; its token then ends the wait.
    Clock &clock = m_deps.clock;
    // Copied into the coroutine, so a poll needs no member of a model that may be gone.
    const ClaudeHelperClient helper = m_deps.helper;
    const Clock::Instant deadline = clock.monotonicNow() + signInLimit;
    // The limit is tested between rounds only, so a round begun just before the deadline still
    // finishes and its answer counts.
    while (clock.monotonicNow() < deadline) {
        auto pause = clock.sleep(helperPollInterval, token);
        co_await settled(std::move(pause));
        if (token.isCancelled())
            co_return;
        auto status = helper.status(token);
        const Settled<ClaudeHelperClient::Status> answer = co_await settled(std::move(status));
        if (token.isCancelled())
            co_return;
        // An empty signedIn isn't equal to true, so an unknown sign-in, like a failed call, just
        // leads to another round.
        if (answer.value && answer.value->signedIn == true) {
            ClaudeConnectionState signedIn = answer.value->claudeInstalled
                ? ClaudeConnectionState::ready(answer.value->subscription)
                : ClaudeConnectionState(ClaudeConnectionState::Case::claudeNotInstalled);
            // Signing in makes no account: with one held the state is alreadyConnected, without
            // one it stays ready. A missing Claude outranks both.
            if (signedIn == ClaudeConnectionState::Case::ready && m_account)
                signedIn = ClaudeConnectionState::Case::alreadyConnected;
            setState(std::move(signedIn));
            announce(QStringLiteral("Signed in to Claude."));
            co_return;
        }
    }
    setState(ClaudeConnectionState::Case::signedOut);
    announce(QStringLiteral("Claude sign-in didn't finish."));
}

QCoro::Task<bool> ClaudeConnectionModel::ensureRelayConnected()
{
    // The wish is set before the reconnect and stays set when this returns false; the callers then
    // withdraw it through failRelay.
    m_deps.relay.markRelayWanted();
    auto reconnect = m_deps.relay.reconnect();
    co_await guarded(this, std::move(reconnect));
    // Waits at most relayWaitRounds pauses, and not at all if the relay is up already. The return
    // asks once more, so a connection made during the last pause counts.
    for (int round = 0; round < relayWaitRounds && !m_deps.relay.isConnected(); ++round) {
        auto pause = m_deps.clock.sleep(relayWaitRound);
        co_await guarded(this, settled(std::move(pause)));
    }
    co_return m_deps.relay.isConnected();
}

void ClaudeConnectionModel::dropRelayUnlessBoundHere()
{
    // An account bound to this computer still needs the relay, even though this attempt failed.
    if (!m_account || !isBoundHere(*m_account))
        m_deps.relay.clearRelayWanted();
}

void ClaudeConnectionModel::failRelay()
{
    dropRelayUnlessBoundHere();
    setState(ClaudeConnectionState::failed(claudeConnectionRelayFailure));
    announce(claudeConnectionRelayFailure);
}

QCoro::Task<std::optional<QString>> ClaudeConnectionModel::connect()
{
    setState(ClaudeConnectionState::Case::connecting);
    if (!co_await ensureRelayConnected()) {
        failRelay();
        co_return std::nullopt;
    }
    // Set one by one: GCC 12 destroys what a designated initializer converts
    // inside a coroutine twice.
    ProviderAccountsAPI::CreateProviderAccountRequest request;
    request.provider = QStringLiteral("claude_agent");
    request.displayName = QStringLiteral("Claude");
    request.scopes = QStringList{QStringLiteral("chat")};
    request.defaultModel = QStringLiteral("default");
    // local_agent_id is what isBoundHere compares with the relay's id, so an account stored with
    // it counts as running on this computer.
    request.accountConfig = ProviderAccountsAPI::TextMap{{QStringLiteral("transport"), QStringLiteral("local_agent")},
        {QStringLiteral("local_agent_id"), m_deps.relay.localAgentId()}};
    auto create = callSignedIn(m_deps.providerAccounts, &ProviderAccountService::createAccount, std::move(request),
        CancellationToken());
    Settled<ProviderAccount> created = co_await guarded(this, settled(std::move(create)));
    if (!created.value) {
        dropRelayUnlessBoundHere();
        const QString message = QStringLiteral("Claude couldn't be connected. Try again.");
        setState(ClaudeConnectionState::failed(message));
        announce(message);
        co_return std::nullopt;
    }
    // The account works without it; the backend finishes setting it up later.
    auto initialize = callSignedIn(m_deps.providerAccounts, &ProviderAccountService::initializeAccount,
        created.value->id, CancellationToken());
    co_await guarded(this, settled(std::move(initialize)));
    // Copied before the next line moves the account out of created.
    const QString id = created.value->id;
    m_notifier.assign(m_account, std::move(created.value), Field::account);
    setState(ClaudeConnectionState::Case::alreadyConnected);
    announce(QStringLiteral("Claude connected."));
    co_return id;
}

QCoro::Task<void> ClaudeConnectionModel::moveToThisMac()
{
    if (!m_account)
        co_return;
    setState(ClaudeConnectionState::Case::connecting);
    if (!co_await ensureRelayConnected()) {
        failRelay();
        co_return;
    }
    ProviderAccountsAPI::UpdateProviderAccountRequest request;
    request.accountConfig =
        ProviderAccountsAPI::TextMap{{QStringLiteral("local_agent_id"), m_deps.relay.localAgentId()}};
    // Drops the account's health checks and every cached list, and announces.
    auto update = callSignedIn(m_deps.providerAccounts, &ProviderAccountService::updateAccount, m_account->id,
        std::move(request), CancellationToken());
    const Settled<ProviderAccount> moved = co_await guarded(this, settled(std::move(update)));
    if (!moved.value) {
        dropRelayUnlessBoundHere();
        const QString message = QStringLiteral("Claude couldn't be moved to this computer. Try again.");
        setState(ClaudeConnectionState::failed(message));
        announce(message);
        co_return;
    }
    // The update's result isn't stored in m_account; load fetches the accounts anew and sets the
    // state from them. It returns false when it was cancelled or overtaken by a newer load or
    // another session, and then nothing is announced.
    auto reload = load();
    if (!co_await guarded(this, std::move(reload)))
        co_return;
    // The move can succeed while the helper is still starting or Claude is signed out, so the
    // announcement follows the state load reached.
    announce(m_state == ClaudeConnectionState::Case::alreadyConnected
            ? QStringLiteral("Claude now runs on this computer.")
            : m_state.statusText());
}

} // namespace quorell
