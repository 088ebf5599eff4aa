#include "viewmodels/composer/ClaudeChoiceRows.h"

#include "models/workspace/ProviderAccount.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "viewmodels/composer/ClaudeVocabulary.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <algorithm>

namespace quorell::claude {

namespace {

QString claudeChoiceRowsSectionTitle(const ProviderAccount &account, const QList<ProviderAccount> &here)
{
    const QString provider = account.provider.toLower();
    const auto sameKind = std::count_if(here.cbegin(), here.cend(),
        [&](const ProviderAccount &other) { return other.provider.toLower() == provider; });
    if (sameKind >= 2)
        return account.displayName;
    return isMacAccount(account) ? QStringLiteral("Your Claude subscription · on your computer")
                                 : QStringLiteral("Anthropic API key");
}

} // namespace

QList<ClaudeModelSection> modelSections(const ComposerClaude &claude)
{
    const QList<ProviderAccount> here = claude.choice.claudeAccountsHere();
    QList<ClaudeModelSection> sections;
    sections.reserve(here.size());
    for (const ProviderAccount &account : here) {
        sections.append(ClaudeModelSection{
            .id = account.id,
            .title = here.size() < 2 ? std::nullopt : std::optional(claudeChoiceRowsSectionTitle(account, here)),
            .rows = modelRows(claude, account),
        });
    }
    return sections;
}

QList<ClaudeChoiceRow> modelRows(const ComposerClaude &claude, const ProviderAccount &account)
{
    const ComposerClaudeChoice &choice = claude.choice;
    const std::optional<ProviderAccount> inEffect = choice.claudeAccount();
    const bool isCurrent = inEffect && inEffect->id == account.id;
    const std::optional<QString> model = choice.effectiveModel();
    const auto ticks = [&](const QString &modelId) { return isCurrent && model == modelId; };

    QList<ClaudeChoiceRow> rows;
    if (isMacAccount(account)) {
        for (const ClaudeMacModel &entry : ClaudeMacModel::all()) {
            rows.append(ClaudeChoiceRow{.id = account.id + u'/' + entry.id,
                .title = entry.title,
                .detail = entry.detail,
                .ticked = ticks(entry.id),
                .pick = choice.choosing(account, entry.id)});
        }
        return rows;
    }
    const QList<ModelMetadata> catalogue = claude.modelsByAccount.value(account.id);
    if (catalogue.isEmpty()) {
        rows.append(ClaudeChoiceRow{.id = account.id,
            .title = account.displayName,
            .ticked = isCurrent,
            .pick = choice.choosing(account, std::nullopt)});
        return rows;
    }
    for (const ModelMetadata &entry : catalogue) {
        rows.append(ClaudeChoiceRow{.id = account.id + u'/' + entry.id,
            .title = entry.name.value_or(entry.id),
            .ticked = ticks(entry.id),
            .pick = choice.choosing(account, entry.id)});
    }
    return rows;
}

QList<ClaudeChoiceRow> effortRows(const ComposerClaude &claude)
{
    const ClaudeEffort inEffect = claude.choice.effectiveEffort();
    QList<ClaudeChoiceRow> rows;
    for (const ClaudeEffort effort : allEfforts()) {
        rows.append(ClaudeChoiceRow{.id = json::rawValue(effort),
            .title = title(effort),
            .detail = detail(effort),
            .ticked = effort == inEffect,
            .pick = claude.choice.choosing(effort)});
    }
    return rows;
}

QList<ClaudeChoiceRow> permissionRows(const ComposerClaude &claude)
{
    const ClaudePermission inEffect = claude.choice.effectivePermission();
    QList<ClaudeChoiceRow> rows;
    for (const ClaudePermission permission : claude.choice.offeredPermissions()) {
        rows.append(ClaudeChoiceRow{.id = json::rawValue(permission),
            .title = title(permission),
            .detail = explanation(permission),
            .ticked = permission == inEffect,
            .pick = claude.choice.choosing(permission)});
    }
    return rows;
}

QList<ClaudeChoiceRow> folderRows(const ComposerClaude &claude)
{
    const ComposerClaudeChoice &choice = claude.choice;
    QList<ClaudeFolder> folders;
    if (choice.allowance)
        folders = choice.allowance->folders;
    else if (choice.storedMatches() && choice.stored && choice.stored->folder)
        folders.append(*choice.stored->folder);

    const std::optional<ClaudeFolder> inEffect = choice.effectiveFolder();
    QList<ClaudeChoiceRow> rows;
    for (const ClaudeFolder &folder : folders) {
        rows.append(ClaudeChoiceRow{.id = folder.id,
            .title = folder.name,
            .ticked = inEffect && inEffect->id == folder.id,
            .pick = choice.choosing(std::optional(folder))});
    }
    return rows;
}

ClaudeChoiceRow noFolderRow(const ComposerClaude &claude)
{
    return ClaudeChoiceRow{.id = QStringLiteral("no-folder"),
        .title = QStringLiteral("No Folder"),
        .detail = QStringLiteral("Claude answers without reading or changing files."),
        .ticked = !claude.choice.effectiveFolder(),
        .pick = claude.choice.choosing(std::optional<ClaudeFolder>())};
}

} // namespace quorell::claude
