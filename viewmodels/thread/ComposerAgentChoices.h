#pragma once

#include "models/workspace/ClaudeTools.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "viewmodels/composer/ComposerInputs.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What a screen's agent and Claude pickers hold now.
struct ComposerAgentChoices
{
    AgentAccountList list{};
    // The catalogues of API-key accounts by account id.
    QHash<QString, QList<ModelMetadata>> modelsByAccount{};
    // Allowances by wyrle id, "/" and account id.
    QHash<QString, ClaudeToolsAllowance> claudeTools{};
    bool accountsLoaded = false;

    std::optional<ClaudeToolsAllowance> claudeToolsAllowance(const QString &wyrleId, const QString &accountId) const;

    // The Claude controls for `agent` with these settings, without their
    // callbacks; none while the choice is not active. The wyrle's allowance
    // goes in only for the Mac account.
    std::optional<ComposerClaude> composerClaude(const std::optional<Role> &agent,
        const std::optional<ThreadClaude> &stored, const QString &wyrleId,
        const std::optional<ClaudeContext> &context, const QDateTime &now) const;
};

} // namespace quorell
