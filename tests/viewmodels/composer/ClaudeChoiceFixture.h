#pragma once

// Accounts for the Claude choice and usage tests: two Mac accounts, one
// Anthropic key and one OpenAI account, all on in the wyrle unless a test
// says otherwise.

#include "tests/support/TestText.h"
#include "viewmodels/composer/ComposerClaudeChoice.h"

namespace quorell::test {

inline ProviderAccount claudeFixtureAccount(const char *id, const char *provider, const char *name = "")
{
    ProviderAccount account;
    account.id = u8(id);
    account.provider = u8(provider);
    account.displayName = u8(name);
    return account;
}

inline AgentAccountList claudeFixtureAccounts()
{
    return AgentAccountList{.accounts = {claudeFixtureAccount("mac-1", "Claude_Agent", "My Mac"),
                                claudeFixtureAccount("mac-2", "claude_agent", "Studio Mac"),
                                claudeFixtureAccount("key-1", "ANTHROPIC", "Work key"),
                                claudeFixtureAccount("oa", "openai", "OpenAI")},
        .onHere = {u8("mac-1"), u8("mac-2"), u8("key-1"), u8("oa")}};
}

// An agent on `account` with the model "sonnet" and the given saved settings.
inline ComposerClaudeChoice claudeFixtureChoice(const char *account, std::optional<ThreadClaude> stored = std::nullopt)
{
    return ComposerClaudeChoice{.agentAccountId = u8(account),
        .agentModel = u8("sonnet"),
        .stored = std::move(stored),
        .accounts = claudeFixtureAccounts()};
}

inline ThreadClaude claudeFixtureSaved(const char *account, const char *permissions = "ask_first")
{
    return ThreadClaude{.providerAccountId = u8(account), .permissions = u8(permissions)};
}

} // namespace quorell::test
