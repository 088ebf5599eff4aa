#pragma once

#include "models/workspace/ClaudeTools.h"
#include "models/workspace/ClaudeUsageLimits.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace quorell {

// The user's AI connections, and which of them the wyrle uses.
struct AgentAccountList
{
    QList<ProviderAccount> accounts{};
    // Ids of the accounts bound to the wyrle.
    QStringList onHere{};

    // The bound accounts, in the order of accounts.
    QList<ProviderAccount> onHereAccounts() const;
    bool containsAccount(const QString &accountId) const;
};

// What the Claude meter of the composer shows: the thread's context use and
// the account's usage limits, as of a moment.
struct ClaudeUsage
{
    std::optional<ClaudeContext> context{};
    std::optional<ClaudeUsageLimits> limits{};
    QDateTime asOf{};

    bool operator==(const ClaudeUsage &) const = default;
};

// The Claude setting the composer offers for one agent.
struct ComposerClaudeChoice
{
    std::optional<QString> agentAccountId{};
    std::optional<QString> agentModel{};
    // The thread's saved setting.
    std::optional<ThreadClaude> stored{};
    AgentAccountList accounts{};
    std::optional<ClaudeToolsAllowance> allowance{};

    // The listed account the choice runs on: the stored setting's account,
    // else the agent's.
    std::optional<ProviderAccount> account() const;
    // Whether the Claude controls apply: it runs on a Claude-agent or an
    // Anthropic account.
    bool applies() const;
    ClaudeUsage usage(const std::optional<ClaudeContext> &context, const QDateTime &now) const;
};

// The composer's Claude controls.
struct ComposerClaude
{
    ComposerClaudeChoice choice{};
    // Model ids by account id.
    QHash<QString, QStringList> modelsByAccount{};
    std::function<void(const ThreadClaude &)> onChoose{};
    std::function<void()> openConnections{};
    ClaudeUsage usage{};
};

// The composer's agent hand-off switch.
struct ComposerHandoffs
{
    bool isOn = false;
    std::function<void(bool)> set{};
    // The last change was not confirmed.
    bool failed = false;
};

// Who the next message goes to, as the composer shows it.
struct ComposerRecipient
{
    QString agentName{};
    std::optional<Role> agent{};
    // The agent picker's choices; empty: no picker.
    QList<Role> agents{};
    std::function<void(const Role &)> onChoose{};
    std::optional<ComposerClaude> claude{};
    bool toPeople = false;
    std::optional<ComposerHandoffs> handoffs{};

    // A message to the people of the thread.
    static ComposerRecipient everyoneHere();
};

// Shown by the composer instead of sending.
struct ComposerSendBlocker
{
    QString message{};
    QString actionLabel{};
    std::function<void()> action{};
};

} // namespace quorell
