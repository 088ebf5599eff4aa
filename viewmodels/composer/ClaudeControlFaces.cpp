#include "viewmodels/composer/ClaudeControlFaces.h"

#include "viewmodels/composer/ClaudeVocabulary.h"
#include "viewmodels/composer/ComposerClaude.h"

namespace quorell::claude {

bool showsMacControls(const ComposerClaude &claude)
{
    return claude.choice.isActive() && claude.choice.runsOnThisMac();
}

QList<ClaudeControl> composerChips(const ComposerClaude &claude)
{
    if (!claude.choice.isActive())
        return {};
    return sheetRows(claude);
}

QList<ClaudeControl> sheetRows(const ComposerClaude &claude)
{
    if (!showsMacControls(claude))
        return {ClaudeControl::model};
    return {ClaudeControl::model, ClaudeControl::effort, ClaudeControl::permissions, ClaudeControl::folder};
}

ClaudeControlFace controlFace(const ComposerClaude &claude, ClaudeControl control)
{
    switch (control) {
    case ClaudeControl::model: {
        const QString model = claude.modelTitle();
        return {.title = QStringLiteral("Model"),
            .value = model,
            .accessibilityValue = model,
            .hint = QStringLiteral("Choose the model for this thread"),
            .identifier = QStringLiteral("composer-claude-model")};
    }
    case ClaudeControl::effort: {
        const QString effort = title(claude.choice.effectiveEffort());
        return {.title = QStringLiteral("Effort"),
            .value = effort,
            .accessibilityValue = effort,
            .hint = QStringLiteral("Choose how hard Claude thinks in this thread"),
            .identifier = QStringLiteral("composer-claude-effort")};
    }
    case ClaudeControl::permissions: {
        const ClaudePermission permission = claude.choice.effectivePermission();
        return {.title = QStringLiteral("Permissions"),
            .value = title(permission),
            .symbol = permissionSymbol(permission),
            .isHot = permission == ClaudePermission::dontAsk,
            .accessibilityValue = claude.permissionLabel(),
            .hint = QStringLiteral("Choose what Claude may do in this thread’s folder"),
            .identifier = QStringLiteral("composer-claude-permissions")};
    }
    case ClaudeControl::folder: {
        const std::optional<ClaudeFolder> folder = claude.choice.effectiveFolder();
        const QString name = folder ? folder->name : QStringLiteral("No Folder");
        return {.title = QStringLiteral("Folder"),
            .value = name,
            .symbol = QStringLiteral("folder"),
            .accessibilityValue = name,
            .hint = QStringLiteral("Choose the folder Claude works in for this thread"),
            .identifier = QStringLiteral("composer-claude-folder")};
    }
    }
    return {};
}

ClaudeSheetChipFace sheetChipFace(const ComposerClaude &claude)
{
    const bool mac = showsMacControls(claude);
    const bool dontAsk = mac && claude.choice.effectivePermission() == ClaudePermission::dontAsk;
    return {.value = claude.summary(),
        .symbol = dontAsk ? std::optional(QStringLiteral("bolt")) : std::nullopt,
        .isHot = dontAsk,
        .accessibilityLabel = mac ? QStringLiteral("Model and effort") : QStringLiteral("Model"),
        .accessibilityValue = claude.spokenSummary(),
        .hint = mac ? QStringLiteral("Choose the model, effort, permissions and folder for this thread")
                    : QStringLiteral("Choose the model for this thread")};
}

QString permissionSymbol(ClaudePermission permission)
{
    switch (permission) {
    case ClaudePermission::askFirst:
        return QStringLiteral("hand.raised");
    case ClaudePermission::editFiles:
        return QStringLiteral("pencil");
    case ClaudePermission::planFirst:
        return QStringLiteral("list.bullet.clipboard");
    case ClaudePermission::dontAsk:
        return QStringLiteral("bolt");
    }
    return {};
}

} // namespace quorell::claude
