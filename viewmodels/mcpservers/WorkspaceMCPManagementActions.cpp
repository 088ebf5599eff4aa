#include "viewmodels/mcpservers/WorkspaceMCPManagementViewModel.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "services/mcpservers/WorkspaceMCPManaging.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

namespace {

const QString kWriteMessagesScope = QStringLiteral("write:messages");

// The backend turned the answer down (a 4xx or an expired sign-in): it was
// not saved. Anything else may or may not have reached it.
bool isToolCallAnswerRefused(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError &error) {
        const auto *http = error.caseAs<apierror::HTTPError>();
        return (http && http->statusCode >= 400 && http->statusCode <= 499)
            || error.caseAs<apierror::Unauthorized>() != nullptr;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<bool> WorkspaceMCPManagementViewModel::revoke(WorkspaceMCPTokenMetadata token)
{
    const QPointer<WorkspaceMCPManagementViewModel> self(this);
    const Settled<void> revoked =
        co_await guarded(self, settled([&] { return m_deps.manager.revokeToken(token.id, m_requests.token()); }));
    if (revoked.failure)
        co_return false;
    // A key that could message the user may have left questions behind.
    if (token.scopes.contains(kWriteMessagesScope))
        co_await guarded(self, m_deps.refreshKeyQuestions());
    co_await reloadTokens();
    co_await loadToolCalls();
    co_return true;
}

QCoro::Task<bool> WorkspaceMCPManagementViewModel::setAccess(WorkspaceMCPTokenMetadata token, QString scope,
    bool enabled)
{
    const QPointer<WorkspaceMCPManagementViewModel> self(this);
    const Settled<void> changed = co_await guarded(self,
        settled([&] { return m_deps.manager.setTokenAccess(token.id, scope, enabled, m_requests.token()); }));
    if (!changed.failure) {
        const auto shown = std::find_if(m_tokens.begin(), m_tokens.end(),
            [&token](const WorkspaceMCPTokenMetadata &t) { return t.id == token.id; });
        if (shown != m_tokens.end()) {
            shown->scopes.removeAll(scope);
            if (enabled)
                shown->scopes.append(scope);
            m_notifier.notify(Field::tokens);
        }
    }
    co_await reloadTokens();
    co_await loadToolCalls();
    co_return !changed.failure;
}

QCoro::Task<ToolCallAnswerOutcome> WorkspaceMCPManagementViewModel::answer(WorkspaceMCPToolCall call, bool approve)
{
    const QPointer<WorkspaceMCPManagementViewModel> self(this);
    m_notifier.assign(m_answerErrorMessage, std::nullopt, Field::answerErrorMessage);
    const Settled<void> answered = co_await guarded(self,
        settled([&] { return m_deps.manager.answerToolCall(call.id, approve, m_requests.token()); }));
    co_await loadToolCalls();
    if (!answered.failure)
        co_return ToolCallAnswerOutcome::answered;
    if (!isToolCallAnswerRefused(answered.failure)) {
        m_notifier.assign(m_answerErrorMessage,
            QStringLiteral(
                "Couldn't confirm your answer. Check whether the call is still waiting before answering again."),
            Field::answerErrorMessage);
        co_return ToolCallAnswerOutcome::unconfirmed;
    }
    const bool stillWaiting =
        std::any_of(m_toolCalls.cbegin(), m_toolCalls.cend(), [&call](const WorkspaceMCPToolCall &c) {
            return c.id == call.id && c.status == QLatin1String("approval_pending");
        });
    m_notifier.assign(m_answerErrorMessage,
        stillWaiting ? QStringLiteral("Your answer wasn't saved. Try again.")
                     : QStringLiteral("Your answer wasn't saved. The call is no longer waiting."),
        Field::answerErrorMessage);
    co_return ToolCallAnswerOutcome::notSaved;
}

QCoro::Task<MintWorkspaceMCPTokenResponse> WorkspaceMCPManagementViewModel::mint(WorkspaceMCPAPI::MintRequest request,
    CancellationToken token)
{
    return m_deps.manager.mint(std::move(request), std::move(token));
}

QCoro::Task<std::optional<QList<Role>>> WorkspaceMCPManagementViewModel::loadAgents(QString wyrleId,
    CancellationToken token)
{
    return m_deps.manager.agents(std::move(wyrleId), std::move(token));
}

void WorkspaceMCPManagementViewModel::setErrorMessage(std::optional<QString> message)
{
    m_notifier.assign(m_errorMessage, std::move(message), Field::errorMessage);
}

void WorkspaceMCPManagementViewModel::dismissMessages()
{
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_notifier.assign(m_answerErrorMessage, std::nullopt, Field::answerErrorMessage);
}

} // namespace quorell
