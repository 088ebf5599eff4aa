/*
 * Words the Claude choice for the screen. Each text is put together at call time from the values
 * `choice` reports as in effect, so a saved setting that no longer applies is not shown. The two
 * summaries shrink to the model title when claude::showsMacControls says no, and the notice then
 * disappears.
 */
#include "viewmodels/composer/ComposerClaude.h"

#include "viewmodels/composer/ClaudeControlFaces.h"

namespace quorell {

QString ComposerClaude::modelTitle() const
{
    const std::optional<ProviderAccount> account = choice.claudeAccount();
    if (!account)
        return {};
    // An account without a catalogue yields an empty list here, and the choice then titles the
    // model by its id or by the account's name.
    return choice.modelTitle(modelsByAccount.value(account->id));
}

QString ComposerClaude::summary() const
{
    if (!claude::showsMacControls(*this))
        return modelTitle();
    const QString text = modelTitle() + QStringLiteral(" · ") + claude::title(choice.effectiveEffort());
    // A saved Don’t Ask that the allowance does not permit has already become Ask First here, so
    // the prefix stays away.
    if (choice.effectivePermission() == ClaudePermission::dontAsk)
        return QStringLiteral("Don’t Ask · ") + text;
    return text;
}

QString ComposerClaude::spokenSummary() const
{
    if (!claude::showsMacControls(*this))
        return modelTitle();
    const QString text =
        modelTitle() + QStringLiteral(", ") + claude::title(choice.effectiveEffort()) + QStringLiteral(" effort");
    if (choice.effectivePermission() == ClaudePermission::dontAsk)
        return QStringLiteral("Don’t Ask on, ") + text;
    return text;
}

QString ComposerClaude::permissionLabel() const
{
    const ClaudePermission permission = choice.effectivePermission();
    if (permission == ClaudePermission::dontAsk)
        return claude::title(permission) + QStringLiteral(", on");
    return claude::title(permission);
}

QString ComposerClaude::folderExplanation() const
{
    // A saved folder that a known allowance no longer lists counts as No Folder.
    const QString first = choice.effectiveFolder()
        ? QStringLiteral("Claude works in this folder on your computer.")
        : QStringLiteral("With No Folder, Claude answers without reading or changing files.");
    return first
        + QStringLiteral(
            " Add folders on the computer, in Settings › This Computer. Changes apply to this thread from your next message.");
}

std::optional<QString> ComposerClaude::dontAskNotice() const
{
    if (!claude::showsMacControls(*this) || choice.effectivePermission() != ClaudePermission::dontAsk)
        return std::nullopt;
    const std::optional<ClaudeFolder> folder = choice.effectiveFolder();
    // Without a folder in effect the notice is shorter, as there is no name to put in.
    if (!folder)
        return QStringLiteral("Don’t Ask is on.");
    return QStringLiteral("Don’t Ask is on. Claude edits and runs commands in ") + folder->name
        + QStringLiteral(" without asking.");
}

} // namespace quorell
