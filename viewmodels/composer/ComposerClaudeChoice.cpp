/*
 * Works out which Claude account, model, effort, permission and folder apply to a thread, and
 * builds the full settings that a new choice sends. Everything starts at claudeAccount(); saved
 * values count only when they belong to that account, otherwise the agent's model or a default
 * steps in. The choosing() overloads for effort, permission and folder copy inEffect() and replace
 * one field, so the rest travels along as it applies now. Nothing here is cached or written back.
 */
#include "viewmodels/composer/ComposerClaudeChoice.h"

#include "models/workspace/ProviderInitializationStatus.h"

#include <algorithm>

namespace quorell {

namespace {

const QLatin1String claudeChoiceMacProvider("claude_agent");

} // namespace

namespace claude {

bool isClaudeAccount(const ProviderAccount &account)
{
    const QString provider = account.provider.toLower();
    return provider == claudeChoiceMacProvider || provider == QLatin1String("anthropic");
}

bool isMacAccount(const ProviderAccount &account)
{
    return account.provider.toLower() == claudeChoiceMacProvider;
}

} // namespace claude

std::optional<ProviderAccount> ComposerClaudeChoice::claudeAccount() const
{
    if (!agentAccountId)
        return std::nullopt;
    // The agent's own account decides first: if it is not a Claude account, saved settings are not
    // looked at.
    const std::optional<ProviderAccount> agentAccount = accounts.account(*agentAccountId);
    if (!agentAccount || !claude::isClaudeAccount(*agentAccount))
        return std::nullopt;
    if (stored) {
        // Saved settings whose account has left the list, or is no Claude account, are passed over
        // and the agent's account is used.
        const std::optional<ProviderAccount> saved = accounts.account(stored->providerAccountId);
        if (saved && claude::isClaudeAccount(*saved))
            return saved;
    }
    return agentAccount;
}

QList<ProviderAccount> ComposerClaudeChoice::claudeAccountsHere() const
{
    QList<ProviderAccount> here = accounts.onHereAccounts();
    here.removeIf([](const ProviderAccount &account) { return !claude::isClaudeAccount(account); });
    return here;
}

bool ComposerClaudeChoice::isActive() const
{
    if (!claudeAccount())
        return false;
    const QList<ProviderAccount> here = claudeAccountsHere();
    // With an API-key agent and only API-key accounts on here, the answer is no.
    return !here.isEmpty() && (runsOnThisMac() || std::any_of(here.cbegin(), here.cend(), &claude::isMacAccount));
}

bool ComposerClaudeChoice::runsOnThisMac() const
{
    const std::optional<ProviderAccount> account = claudeAccount();
    return account && claude::isMacAccount(*account);
}

bool ComposerClaudeChoice::storedMatches() const
{
    const std::optional<ProviderAccount> account = claudeAccount();
    // One side present and the other absent is no match. As both absent is a match, callers still
    // test `stored` before reading it.
    if (!account || !stored)
        return !account && !stored;
    return account->id == stored->providerAccountId;
}

std::optional<QString> ComposerClaudeChoice::effectiveModel() const
{
    const std::optional<ProviderAccount> account = claudeAccount();
    if (!account)
        return std::nullopt;
    // Matching saved settings without a model do not fall back to the agent's model: the candidate
    // is then absent, which means "default" on a Mac account and no model on an API-key account.
    const std::optional<QString> candidate = storedMatches() && stored ? stored->model : agentModel;
    if (claude::isMacAccount(*account)) {
        // A model id outside the fixed Mac list, such as one left from an API-key agent, is
        // replaced by "default".
        if (candidate && ClaudeMacModel::withId(*candidate))
            return candidate;
        return QStringLiteral("default");
    }
    // An empty id counts as no model, so modelTitle() shows the account's name.
    if (candidate && candidate->isEmpty())
        return std::nullopt;
    return candidate;
}

QString ComposerClaudeChoice::modelTitle(const QList<ModelMetadata> &models) const
{
    const std::optional<ProviderAccount> account = claudeAccount();
    if (!account)
        return {};
    const std::optional<QString> model = effectiveModel();
    if (claude::isMacAccount(*account)) {
        const std::optional<ClaudeMacModel> mac = ClaudeMacModel::withId(model.value_or(QString()));
        return mac ? mac->title : QStringLiteral("Default");
    }
    if (!model)
        return account->displayName;
    const auto entry = std::find_if(models.cbegin(), models.cend(),
        [&](const ModelMetadata &metadata) { return metadata.id == *model; });
    // A model missing from the catalogue, or listed without a name, is shown by its id.
    if (entry == models.cend() || !entry->name)
        return *model;
    return *entry->name;
}

ClaudeEffort ComposerClaudeChoice::effectiveEffort() const
{
    const std::optional<ProviderAccount> account = claudeAccount();
    if (!account || !stored || stored->providerAccountId != account->id || !stored->effort)
        return ClaudeEffort::high;
    // A saved effort this code does not know reads as high, while inEffect() still passes on the
    // raw text.
    return claude::effort(*stored->effort).value_or(ClaudeEffort::high);
}

// An unknown allowance counts as not allowing Don't Ask: until the wyrle has
// said it may, no thread runs commands without asking.
ClaudePermission ComposerClaudeChoice::effectivePermission() const
{
    std::optional<ClaudePermission> saved;
    if (storedMatches() && stored)
        saved = claude::permission(stored->permissions);
    const ClaudePermission permission = saved.value_or(ClaudePermission::askFirst);
    // A saved "dont_ask" with an absent allowance, or with one that forbids it, comes out as Ask
    // First.
    if (permission == ClaudePermission::dontAsk && !(allowance && allowance->dontAsk))
        return ClaudePermission::askFirst;
    return permission;
}

QList<ClaudePermission> ComposerClaudeChoice::offeredPermissions() const
{
    QList<ClaudePermission> offered{ClaudePermission::askFirst, ClaudePermission::editFiles,
        ClaudePermission::planFirst};
    if (allowance && allowance->dontAsk)
        offered.append(ClaudePermission::dontAsk);
    return offered;
}

std::optional<ClaudeFolder> ComposerClaudeChoice::effectiveFolder() const
{
    if (!storedMatches() || !stored || !stored->folder)
        return std::nullopt;
    // An unknown allowance keeps the saved folder, unlike Don't Ask, which needs a known one.
    if (!allowance)
        return stored->folder;
    const QString &id = stored->folder->id;
    // Folders compare by id alone, and the saved copy is returned, so its name is the saved one
    // even if the allowance now lists another.
    const bool listed = std::any_of(allowance->folders.cbegin(), allowance->folders.cend(),
        [&](const ClaudeFolder &folder) { return folder.id == id; });
    return listed ? stored->folder : std::nullopt;
}

std::optional<ThreadClaude> ComposerClaudeChoice::inEffect() const
{
    const std::optional<ProviderAccount> account = claudeAccount();
    if (!account)
        return std::nullopt;
    // The permission is written as it applies, not as saved: with "dont_ask" saved and the
    // allowance still unknown, choosing an effort sends "ask_first".
    return ThreadClaude{.providerAccountId = account->id,
        .model = effectiveModel(),
        .effort = storedMatches() && stored ? stored->effort : std::nullopt,
        .permissions = json::rawValue(effectivePermission()),
        .folder = effectiveFolder()};
}

ThreadClaude ComposerClaudeChoice::choosing(const ProviderAccount &account, const std::optional<QString> &model) const
{
    const bool mac = claude::isMacAccount(account);
    const bool sameMacAccount = mac && stored && stored->providerAccountId == account.id;
    // Effort carries over to any Mac account, but permission and folder only to the account they
    // were saved for. Moving from Mac account A with "low", "edit_files" and a folder to Mac
    // account B gives "low", "ask_first" and no folder; moving to an API-key account drops the
    // effort too.
    return ThreadClaude{.providerAccountId = account.id,
        .model = model,
        .effort = mac && stored ? stored->effort : std::nullopt,
        .permissions = sameMacAccount ? QString(json::rawValue(effectivePermission()))
                                      : QString(json::rawValue(ClaudePermission::askFirst)),
        .folder = sameMacAccount ? effectiveFolder() : std::nullopt};
}

std::optional<ThreadClaude> ComposerClaudeChoice::choosing(ClaudeEffort effort) const
{
    std::optional<ThreadClaude> settings = inEffect();
    if (settings)
        settings->effort = QString(json::rawValue(effort));
    return settings;
}

std::optional<ThreadClaude> ComposerClaudeChoice::choosing(ClaudePermission permission) const
{
    std::optional<ThreadClaude> settings = inEffect();
    // Takes the permission as given; offeredPermissions() is what leaves Don't Ask out, and
    // effectivePermission() checks it again when the settings are read back.
    if (settings)
        settings->permissions = json::rawValue(permission);
    return settings;
}

std::optional<ThreadClaude> ComposerClaudeChoice::choosing(const std::optional<ClaudeFolder> &folder) const
{
    std::optional<ThreadClaude> settings = inEffect();
    if (settings)
        settings->folder = folder;
    return settings;
}

} // namespace quorell
