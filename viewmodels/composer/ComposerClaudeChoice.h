#pragma once

#include "models/workspace/ClaudeTools.h"
#include "models/workspace/Thread.h"
#include "viewmodels/composer/AgentAccountList.h"
#include "viewmodels/composer/ClaudeVocabulary.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ModelMetadata;

namespace claude {

// Claude through the helper app on this computer ("claude_agent") or an Anthropic
// API key ("anthropic"); providers compare lowercased.
bool isClaudeAccount(const ProviderAccount &account);
bool isMacAccount(const ProviderAccount &account);

} // namespace claude

// The Claude setting the composer offers for one thread: what is in effect,
// worked out from the agent, the thread's saved settings and the wyrle's
// allowance, and the complete settings each choice sends. Every value is
// worked out again at each call.
struct ComposerClaudeChoice
{
    std::optional<QString> agentAccountId{};
    std::optional<QString> agentModel{};
    // The thread's saved settings (a new thread's draft settings).
    std::optional<ThreadClaude> stored{};
    AgentAccountList accounts{};
    // The wyrle's allowance for the Mac account in effect; absent while unknown.
    std::optional<ClaudeToolsAllowance> allowance{};

    // The agent's Claude account, or the Claude account the saved settings
    // moved the thread to.
    std::optional<ProviderAccount> claudeAccount() const;
    // The Claude accounts on in this wyrle, in list order.
    QList<ProviderAccount> claudeAccountsHere() const;
    // An API-key agent gets the choices only while a Mac account is on here,
    // through which the thread can move to the Mac.
    bool isActive() const;
    // Effort, permission, folder and usage apply only then.
    bool runsOnThisMac() const;
    // The saved settings belong to the account in effect (both absent: true).
    bool storedMatches() const;
    // Never absent for the Mac account ("default" at least).
    std::optional<QString> effectiveModel() const;
    // `models` is the account's catalogue; only id and name are read.
    QString modelTitle(const QList<ModelMetadata> &models) const;
    ClaudeEffort effectiveEffort() const;
    // Don't Ask only while the wyrle's known allowance permits it.
    ClaudePermission effectivePermission() const;
    QList<ClaudePermission> offeredPermissions() const;
    // The saved folder, while the known allowance still lists it.
    std::optional<ClaudeFolder> effectiveFolder() const;

    // The complete settings in effect, the saved effort kept as it was;
    // absent without a Claude account.
    std::optional<ThreadClaude> inEffect() const;

    // The complete settings each row sends; the fields not being chosen carry
    // what is in effect. The last three are absent without a Claude account.
    ThreadClaude choosing(const ProviderAccount &account, const std::optional<QString> &model) const;
    std::optional<ThreadClaude> choosing(ClaudeEffort effort) const;
    std::optional<ThreadClaude> choosing(ClaudePermission permission) const;
    // Absent folder: No Folder.
    std::optional<ThreadClaude> choosing(const std::optional<ClaudeFolder> &folder) const;
};

} // namespace quorell
