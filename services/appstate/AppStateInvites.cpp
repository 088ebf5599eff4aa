#include "services/appstate/AppState.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "models/navigation/InviteToken.h"
#include "services/analytics/FailureCategory.h"
#include "services/appstate/FlowValues.h"
#include "services/appstate/InvitationAcceptanceErrorText.h"
#include "services/appstate/StagedWyrleInviteTokenStoring.h"

#include <QtCore/QPointer>

#include <variant>

namespace quorell {

namespace {

const DeepLinkTarget::AcceptWyrleInvite *inviteLink(const std::optional<DeepLinkTarget> &target)
{
    return target ? std::get_if<DeepLinkTarget::AcceptWyrleInvite>(&target->value) : nullptr;
}

bool isAlreadyAccepted(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        const auto *http = apiError.caseAs<apierror::HTTPError>();
        return http && http->statusCode == 409;
    } catch (...) {
        return false;
    }
}

} // namespace

void AppState::stageWyrleInviteToken(const QString &token)
{
    const std::optional<QString> trimmed = acceptableInviteToken(token);
    if (!trimmed)
        return;
    ++m_stagedInviteGeneration;
    m_confirmedInviteToken.reset();
    m_linkTasks.startNow([tokens = m_dependencies.links.stagedInviteTokens, token = *trimmed](CancellationToken) {
        return tokens->saveToken(token);
    });
    // The question about an older invitation no longer stands.
    if (inviteLink(m_linkAwaitingConfirmation))
        setLinkAwaitingConfirmation(std::nullopt);
    setPendingDeepLink(DeepLinkTarget{DeepLinkTarget::AcceptWyrleInvite{*trimmed}});
}

void AppState::clearStagedWyrleInvite()
{
    ++m_stagedInviteGeneration;
    m_confirmedInviteToken.reset();
    m_linkTasks.startNow(
        [tokens = m_dependencies.links.stagedInviteTokens](CancellationToken) { return tokens->clearToken(); });
    m_flows->setPendingWyrleInviteError(std::nullopt);
    if (inviteLink(m_pendingDeepLink))
        setPendingDeepLink(std::nullopt);
    if (inviteLink(m_linkAwaitingConfirmation))
        setLinkAwaitingConfirmation(std::nullopt);
}

QCoro::Task<std::optional<QString>> AppState::stagedWyrleInviteToken(bool restoresPendingLink)
{
    if (const auto *pending = inviteLink(m_pendingDeepLink); pending && !pending->token.isEmpty())
        co_return pending->token;

    const int generation = m_stagedInviteGeneration;
    // The frame holds no share of the store: one waiting for its turn when
    // the app goes ends with the store, before it reaches what is gone.
    const std::optional<QString> loaded = co_await guarded(this, m_dependencies.links.stagedInviteTokens->loadToken());
    // Staged or cleared while the store was read: ask again.
    if (generation != m_stagedInviteGeneration)
        co_return co_await stagedWyrleInviteToken(restoresPendingLink);
    // What an older version kept unchecked counts only when a link could
    // stage it now.
    const std::optional<QString> stored = loaded ? acceptableInviteToken(*loaded) : std::nullopt;
    if (!stored)
        co_return std::nullopt;
    // Another link the person is following stays; replacing it would also
    // outdate a navigation in flight. The same link back already (a failed
    // acceptance puts its own back while the store is read) is not told
    // again: the shell would take it for a new request and send it again.
    const DeepLinkTarget restored{DeepLinkTarget::AcceptWyrleInvite{*stored}};
    if (restoresPendingLink && m_pendingDeepLink != restored && (!m_pendingDeepLink || inviteLink(m_pendingDeepLink)))
        setPendingDeepLink(restored);
    co_return stored;
}

QCoro::Task<bool> AppState::acceptStagedWyrleInvite(bool isAuthenticated, InviteAcceptor accept, InviteOpener open)
{
    if (!isAuthenticated || !m_keyCheck.keyVerificationStatus().caseAs<keyverification::Verified>()
        || !m_hasCompletedOnboarding)
        co_return false;
    const quint64 answers = m_inviteAnswers;
    const std::optional<QString> token = co_await guarded(this, stagedWyrleInviteToken(true));
    if (!token || answers != m_inviteAnswers)
        co_return false;
    if (m_confirmedInviteToken != token) {
        // Ask first; a question about another link keeps its place.
        if (!m_linkAwaitingConfirmation || inviteLink(m_linkAwaitingConfirmation))
            setLinkAwaitingConfirmation(DeepLinkTarget{DeepLinkTarget::AcceptWyrleInvite{*token}});
        co_return false;
    }
    if (m_flows->isAcceptingWyrleInvite())
        co_return false;
    co_return co_await acceptConfirmedInvite(*token, std::move(accept), std::move(open));
}

QCoro::Task<bool> AppState::acceptConfirmedInvite(QString token, InviteAcceptor accept, InviteOpener open)
{
    const QPointer<AppState> self(this);
    const quint64 epoch = m_signInEpoch;
    const int generation = m_stagedInviteGeneration;
    m_flows->setIsAcceptingWyrleInvite(true);
    m_flows->setPendingWyrleInviteError(std::nullopt);
    if (inviteLink(m_pendingDeepLink))
        setPendingDeepLink(std::nullopt);

    std::optional<FeatureAttempt> attempt;
    if (m_flows->inviteLinkEntryPoint() && m_dependencies.links.startFeatureAttempt)
        attempt = m_dependencies.links.startFeatureAttempt(FeatureAction::peopleAcceptInvite,
            *m_flows->inviteLinkEntryPoint());
    // At most one attempt per link.
    m_flows->setInviteLinkEntryPoint(std::nullopt);

    if (!accept)
        accept = m_dependencies.links.acceptInvite;
    std::optional<WyrleInvite> invite;
    std::exception_ptr failure;
    try {
        invite = co_await accept(token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return invite.has_value();
    ++m_inviteAnswers;
    finishLinkAttempt(attempt, invite ? FeatureAttemptOutcome::success : FeatureAttemptOutcome::failure,
        invite ? std::nullopt : std::optional(analyticsFailureCategory(failure)));
    // Signed out meanwhile: the reset already cleared the invitation, and
    // nothing of it may reach the next account.
    if (epoch != m_signInEpoch)
        co_return invite.has_value();

    if (!invite) {
        const QString text = invitationAcceptanceErrorText(failure);
        if (isAlreadyAccepted(failure)) {
            clearStagedWyrleInvite();
            m_flows->setPendingWyrleInviteError(text);
        } else {
            m_flows->setPendingWyrleInviteError(text);
            // Kept for a retry, unless it was dismissed or replaced meanwhile.
            if (generation == m_stagedInviteGeneration) {
                if (!m_pendingDeepLink)
                    setPendingDeepLink(DeepLinkTarget{DeepLinkTarget::AcceptWyrleInvite{token}});
                m_linkTasks.startNow([tokens = m_dependencies.links.stagedInviteTokens, token](CancellationToken) {
                    return tokens->saveToken(token);
                });
            }
        }
        m_flows->setIsAcceptingWyrleInvite(false);
        co_return false;
    }

    clearStagedWyrleInvite();
    if (!open) {
        open = [self, opener = m_dependencies.links.openAcceptedInvite](WyrleInvite accepted) -> QCoro::Task<void> {
            if (self)
                co_await opener(std::move(accepted), *self);
        };
    }
    bool opened = true;
    try {
        co_await open(*invite);
    } catch (...) {
        opened = false;
    }
    if (self && epoch == m_signInEpoch) {
        if (!opened)
            m_flows->setPendingWyrleInviteError(
                QStringLiteral("Invitation accepted, but we couldn't open the wyrle. Find it in your wyrle list."));
        m_flows->setIsAcceptingWyrleInvite(false);
    }
    co_return true;
}

} // namespace quorell
