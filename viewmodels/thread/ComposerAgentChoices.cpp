/*
 * Gathers what a composer shows for its Claude controls out of the screen's shared model choices,
 * and fills those choices when the composer appears. The loader adds to the shared object one
 * await at a time, while the builder only reads whatever has arrived so far.
 */
#include "viewmodels/thread/ComposerAgentChoices.h"

#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/composer/ComposerClaudeChoice.h"

namespace quorell {

std::optional<ComposerClaude> composerClaude(const AgentModelChoices &choices, const std::optional<Role> &agent,
    const std::optional<ThreadClaude> &stored, const QString &wyrleId, const std::optional<ClaudeContext> &context,
    const QDateTime &now)
{
    ComposerClaudeChoice choice{.agentAccountId = agent ? agent->providerAccountId : std::nullopt,
        .agentModel = agent ? agent->model : std::nullopt,
        .stored = stored,
        .accounts = choices.list()};
    if (!choice.isActive())
        return std::nullopt;
    if (choice.runsOnThisMac())
        choice.allowance = choices.claudeToolsAllowance(wyrleId, choice.claudeAccount()->id);
    ComposerClaude claude;
    // Read through the choices, which hold back another session's catalogues.
    for (auto it = choices.modelsByAccount().cbegin(); it != choices.modelsByAccount().cend(); ++it) {
        if (choices.hasCatalog(it.key()))
            claude.modelsByAccount.insert(it.key(), choices.models(it.key()));
    }
    // Usage is worked out from choice before the next line moves it away; swapped, it would read a
    // moved-from object.
    claude.usage = ClaudeUsage::of(choice, context, now);
    claude.choice = std::move(choice);
    return claude;
}

QCoro::Task<void> loadComposerAgentChoices(std::shared_ptr<AgentModelChoices> choices, QString wyrleId,
    CancellationToken token)
{
    try {
        co_await choices->loadAccounts(wyrleId, token);
    } catch (...) {
        // The pickers keep what they had.
        co_return;
    }
    // The list is held for the whole loop, so a change to the choices during an await does not
    // disturb the iteration.
    const QList<ProviderAccount> onHere = choices->list().onHereAccounts();
    for (const ProviderAccount &account : onHere) {
        if (token.isCancelled())
            co_return;
        if (claude::isMacAccount(account)) {
            // With API-key account A, this computer's account and API-key account B in that order,
            // A's models and the tools are loaded and B is not reached.
            co_await choices->loadClaudeTools(wyrleId, account.id);
            co_return;
        }
        if (claude::isClaudeAccount(account))
            co_await choices->loadModels(account.id, token);
    }
}

} // namespace quorell
