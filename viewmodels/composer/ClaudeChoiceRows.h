#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ComposerClaude;
struct ProviderAccount;

// One choice of a Claude menu or list. Identified by `id` within its list.
struct ClaudeChoiceRow
{
    QString id{};
    // Shown as it is.
    QString title{};
    std::optional<QString> detail{};
    // The choice in effect.
    bool ticked = false;
    // The complete settings choosing the row sends; none: the row does nothing.
    std::optional<ThreadClaude> pick{};

    bool operator==(const ClaudeChoiceRow &) const = default;
};

// The model rows of one Claude account on here. Identified by `id`, the account id.
struct ClaudeModelSection
{
    QString id{};
    // None while only one Claude account is on here.
    std::optional<QString> title{};
    QList<ClaudeChoiceRow> rows{};

    bool operator==(const ClaudeModelSection &) const = default;
};

// The rows of the Claude menus, worked out again from the value at each call.
namespace claude {

// One section per Claude account on here, in their order.
QList<ClaudeModelSection> modelSections(const ComposerClaude &claude);
// The Mac models; an API-key account's catalogue, or the account alone
// without one.
QList<ClaudeChoiceRow> modelRows(const ComposerClaude &claude, const ProviderAccount &account);
// The five levels; High is ticked when nothing else is in effect.
QList<ClaudeChoiceRow> effortRows(const ComposerClaude &claude);
QList<ClaudeChoiceRow> permissionRows(const ComposerClaude &claude);
// The allowance's folders when it is known (even none), else the saved folder.
QList<ClaudeChoiceRow> folderRows(const ComposerClaude &claude);
// "No Folder": ticked while no folder is in effect.
ClaudeChoiceRow noFolderRow(const ComposerClaude &claude);

} // namespace claude

} // namespace quorell
