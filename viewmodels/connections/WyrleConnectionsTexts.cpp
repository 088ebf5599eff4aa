/*
 * Builds the wording of a wyrle's Connections page from its records, and orders the apps it lists.
 * The two account name overloads funnel into one helper, so a bound account and a choice in a menu
 * read alike. Footers put the kept-from-before wording ahead of the ordinary one, and a
 * connection's subtitle puts a key problem ahead of usage. Unknown optionals fall back to empty
 * text or to the milder wording.
 */
#include "viewmodels/connections/WyrleConnectionsTexts.h"

#include "models/workspace/ClaudeTools.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "viewmodels/connections/ConnectionUsageTexts.h"

#include <algorithm>

namespace quorell {

namespace {

// An empty login counts as none. The id's tail tells apart accounts that share a display name:
// "Work" with id "acc_12345678" gives "Work · 5678". An id shorter than four characters appears
// whole.
QString wyrleConnectionsAccountName(const QString &displayName, const std::optional<QString> &externalLogin,
    const QString &accountId)
{
    if (externalLogin && !externalLogin->isEmpty())
        return *externalLogin;
    return displayName + QStringLiteral(" · ") + accountId.right(4);
}

} // namespace

QString wyrleAppAccountName(const WyrleAppBinding &binding)
{
    return wyrleConnectionsAccountName(binding.displayName, binding.externalLogin, binding.connectedAccountId);
}

QString wyrleAppAccountName(const ConnectedAccountChoice &choice)
{
    return wyrleConnectionsAccountName(choice.displayName, choice.externalLogin, choice.id);
}

QList<AppMetadata> orderedWyrleApps(const std::function<bool(const QString &appId)> &isBound)
{
    QList<std::pair<bool, AppMetadata>> keyed;
    // isBound is asked once per app, before sorting, so the comparator works on fixed answers;
    // asking it during the sort could break the ordering std::stable_sort relies on if an answer
    // changed.
    for (const AppMetadata &app : AppMetadata::catalog())
        keyed.append({isBound(app.id), app});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        // When the flags differ, the bound entry comes first. Comparing QStrings directly would go
        // by UTF-16 units, which puts characters above U+FFFF before those from U+E000 to U+FFFF.
        // Apps of equal name keep their catalogue order.
        if (a.first != b.first)
            return a.first;
        // Code point order: the UCS-4 forms compare as Unicode does.
        return a.second.name.toUcs4() < b.second.name.toUcs4();
    });
    QList<AppMetadata> ordered;
    for (const auto &entry : std::as_const(keyed))
        ordered.append(entry.second);
    return ordered;
}

QString wyrleServersOnText(std::optional<int> serversOn)
{
    // A known zero reads "0 on", which keeps it distinct from the empty text of an unknown count.
    return serversOn ? QString::number(*serversOn) + QStringLiteral(" on") : QString();
}

QString wyrleKeyCountText(std::optional<int> keyCount)
{
    if (!keyCount)
        return {};
    // Only exactly one is singular, so zero reads "0 keys".
    return *keyCount == 1 ? QStringLiteral("1 key") : QString::number(*keyCount) + QStringLiteral(" keys");
}

QString aiConnectionsFooterText(const QString &wyrleName, bool keptFromBefore)
{
    if (keptFromBefore)
        return wyrleName
            + QStringLiteral(" kept the AI connections it was already using. Turn off any that don't belong here.");
    return QStringLiteral("Agents in ") + wyrleName + QStringLiteral(" run only on the AI connections turned on here.");
}

QString appsFooterText(const QString &wyrleName, bool keptFromBefore, WyrleType type)
{
    // Tested before the type, so a shared wyrle that kept its accounts gets this sentence and not
    // the one about other members.
    if (keptFromBefore)
        return wyrleName
            + QStringLiteral(" kept the accounts it was already using. Change any that don't belong here.");
    if (type == WyrleType::shared)
        return QStringLiteral(
            "Agents use your accounts only for what you ask. Other members choose their own and can't see or use yours.");
    return QStringLiteral("Agents in ") + wyrleName + QStringLiteral(" use only the accounts chosen here.");
}

QString mcpSectionFooterText(const QString &wyrleName)
{
    return QStringLiteral("Add your own tools, or let another app read ") + wyrleName + QStringLiteral("'s memory.");
}

bool isClaudeAgentProvider(const QString &provider)
{
    return provider.toLower() == QLatin1String("claude_agent");
}

AIConnectionSubtitle aiConnectionSubtitle(const WyrleProviderAccount &account,
    const std::optional<ClaudeToolsAllowance> &claudeTools)
{
    // A key problem replaces the whole line, so neither usage nor the Claude tools summary shows
    // beside it.
    if (std::optional<QString> problem = keyProblemText(account))
        return {.text = std::move(*problem), .isProblem = true};
    QString text = usageLine(account);
    // The summary is appended as it comes, with no separator added here. A connection that is off,
    // or whose allowance is still unknown, shows its usage alone.
    if (account.on && isClaudeAgentProvider(account.provider) && claudeTools)
        text += claudeTools->summary();
    return {.text = std::move(text), .isProblem = false};
}

QString aiConnectionKeyButtonText(const WyrleProviderAccount &account)
{
    return account.needsKey.value_or(false) ? QStringLiteral("Enter Key…") : QStringLiteral("Replace Key…");
}

QString aiConnectionKeyButtonAccessibleName(const WyrleProviderAccount &account)
{
    // Makes the same needsKey test as the visible button text, so the spoken and shown verbs
    // agree; change both together. An unset needsKey counts as no key needed and gives "Replace".
    return (account.needsKey.value_or(false) ? QStringLiteral("Enter") : QStringLiteral("Replace"))
        + QStringLiteral(" key for ") + account.displayName;
}

QString aiConnectionTurnOffTitle(const WyrleProviderAccount &account, const QString &wyrleName)
{
    return QStringLiteral("Turn off ") + account.displayName + QStringLiteral(" on ") + wyrleName + u'?';
}

WyrleAppAttentionTexts wyrleAppAttentionTexts(const AppMetadata &app, const QString &accountName, bool withToken)
{
    // The token wording names the app as the one refusing, while the sign-in wording below names
    // only the account in its quiet line.
    if (withToken) {
        return {.quietLine = app.name + QStringLiteral(" refused the token for ") + accountName + u'.',
            .dotLabel = QStringLiteral("Needs a new token"),
            .buttonText = QStringLiteral("Replace Token"),
            .buttonAccessibleName = QStringLiteral("Replace the ") + app.name + QStringLiteral(" token")};
    }
    return {.quietLine = accountName + QStringLiteral(" was signed out."),
        .dotLabel = QStringLiteral("Needs sign-in"),
        .buttonText = QStringLiteral("Sign In Again"),
        .buttonAccessibleName = QStringLiteral("Sign in to ") + app.name + QStringLiteral(" again")};
}

} // namespace quorell
