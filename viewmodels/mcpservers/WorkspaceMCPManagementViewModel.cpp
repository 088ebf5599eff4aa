#include "viewmodels/mcpservers/WorkspaceMCPManagementViewModel.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "base/error/Error.h"
#include "services/mcpservers/WorkspaceMCPManaging.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

QString workspaceMCPLoadFailedText(const std::exception_ptr &failure)
{
    return QStringLiteral("Failed to load workspace MCP tokens: ") + errorMessage(failure);
}

bool listsWorkspaceMCPToken(const QList<WorkspaceMCPTokenMetadata> &tokens, const QString &id)
{
    return std::any_of(tokens.cbegin(), tokens.cend(),
        [&id](const WorkspaceMCPTokenMetadata &t) { return t.id == id; });
}

} // namespace

WorkspaceMCPManagementViewModel::WorkspaceMCPManagementViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

WorkspaceMCPManagementViewModel::~WorkspaceMCPManagementViewModel()
{
    m_requests.cancel();
}

void WorkspaceMCPManagementViewModel::shown()
{
    startTaskNow([self = QPointer(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->load();
    });
}

void WorkspaceMCPManagementViewModel::refresh()
{
    startTaskNow([self = QPointer(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->reloadTokens();
        if (self)
            co_await self->loadToolCalls();
    });
}

QCoro::Task<void> WorkspaceMCPManagementViewModel::load()
{
    const QPointer<WorkspaceMCPManagementViewModel> self(this);
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    ++m_loadsInFlight;
    const qint64 tokensGeneration = ++m_tokensGeneration;
    const qint64 wyrlesGeneration = ++m_wyrlesGeneration;

    // Both reads start now; the keys are awaited first.
    QCoro::Task<Settled<QList<WorkspaceMCPTokenMetadata>>> tokenRead =
        settled([&] { return m_deps.manager.listTokens(m_requests.token()); });
    QCoro::Task<Settled<QList<Wyrle>>> wyrleRead =
        settled([&] { return m_deps.manager.listWyrles(m_requests.token()); });
    const Settled<QList<WorkspaceMCPTokenMetadata>> tokens = co_await guarded(self, std::move(tokenRead));
    const Settled<QList<Wyrle>> wyrles = co_await guarded(self, std::move(wyrleRead));

    bool reset = false;
    if (tokensGeneration == m_tokensGeneration) {
        const std::exception_ptr failure = tokens.failure ? tokens.failure : wyrles.failure;
        // Nobody, or another user than the one the screen was loaded for, is signed in.
        if (failure && isNoAuthToken(failure)) {
            resetAfterSignOut();
            reset = true;
        }
        if (failure)
            m_notifier.assign(m_errorMessage, workspaceMCPLoadFailedText(failure), Field::errorMessage);
        else
            m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
        if (tokens.value && !reset)
            applyTokenList(*tokens.value);
    }
    if (wyrles.value && wyrlesGeneration == m_wyrlesGeneration)
        m_notifier.assign(m_wyrles, *wyrles.value, Field::wyrles);
    if (!reset)
        co_await loadToolCalls();
    if (--m_loadsInFlight == 0)
        m_notifier.assign(m_isLoading, false, Field::isLoading);
}

QCoro::Task<void> WorkspaceMCPManagementViewModel::reloadTokens()
{
    const QPointer<WorkspaceMCPManagementViewModel> self(this);
    const qint64 generation = ++m_tokensGeneration;
    const Settled<QList<WorkspaceMCPTokenMetadata>> tokens =
        co_await guarded(self, settled([&] { return m_deps.manager.listTokens(m_requests.token()); }));
    if (generation != m_tokensGeneration)
        co_return;
    if (tokens.failure) {
        m_notifier.assign(m_errorMessage, workspaceMCPLoadFailedText(tokens.failure), Field::errorMessage);
        co_return;
    }
    applyTokenList(*tokens.value);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

QCoro::Task<void> WorkspaceMCPManagementViewModel::loadToolCalls()
{
    const QPointer<WorkspaceMCPManagementViewModel> self(this);
    const qint64 generation = ++m_toolCallsGeneration;
    const Settled<QList<WorkspaceMCPToolCall>> calls =
        co_await guarded(self, settled([&] { return m_deps.manager.listToolCalls(m_requests.token()); }));
    if (calls.value && generation == m_toolCallsGeneration)
        m_notifier.assign(m_toolCalls, *calls.value, Field::toolCalls);
}

void WorkspaceMCPManagementViewModel::recordCreatedToken(const WorkspaceMCPTokenMetadata &token)
{
    if (!listsWorkspaceMCPToken(m_createdTokens, token.id))
        m_createdTokens.append(token);
    if (!listsWorkspaceMCPToken(m_tokens, token.id)) {
        m_tokens.prepend(token);
        m_notifier.notify(Field::tokens);
    }
}

void WorkspaceMCPManagementViewModel::applyTokenList(const QList<WorkspaceMCPTokenMetadata> &listed)
{
    m_notifier.assign(m_hasLoadedTokens, true, Field::hasLoadedTokens);
    QList<WorkspaceMCPTokenMetadata> shown;
    for (const WorkspaceMCPTokenMetadata &created : std::as_const(m_createdTokens)) {
        if (!listsWorkspaceMCPToken(listed, created.id))
            shown.append(created);
    }
    shown.append(listed);
    m_notifier.assign(m_tokens, shown, Field::tokens);
}

void WorkspaceMCPManagementViewModel::resetAfterSignOut()
{
    m_notifier.assign(m_tokens, QList<WorkspaceMCPTokenMetadata>(), Field::tokens);
    m_notifier.assign(m_hasLoadedTokens, false, Field::hasLoadedTokens);
    m_createdTokens.clear();
    m_notifier.assign(m_wyrles, QList<Wyrle>(), Field::wyrles);
    ++m_wyrlesGeneration;
    ++m_toolCallsGeneration;
    m_notifier.assign(m_toolCalls, QList<WorkspaceMCPToolCall>(), Field::toolCalls);
}

QString WorkspaceMCPManagementViewModel::wyrleName(const QString &wyrleId) const
{
    const auto found =
        std::find_if(m_wyrles.cbegin(), m_wyrles.cend(), [&wyrleId](const Wyrle &w) { return w.id == wyrleId; });
    return found != m_wyrles.cend() ? found->name : QStringLiteral("Workspace");
}

std::optional<QString> WorkspaceMCPManagementViewModel::defaultWyrleId() const
{
    if (std::optional<QString> selected = m_deps.selectedWyrleId())
        return selected;
    return m_wyrles.isEmpty() ? std::nullopt : std::optional(m_wyrles.first().id);
}

} // namespace quorell
