/*
 * Works out what the keys page shows from the keys model's current state: its lists, progress,
 * alert and the reason a key can't be created. The functions keep nothing between calls, so the
 * page has to ask again after the model changes.
 */
#include "viewmodels/mcp/WorkspaceMCPKeysPage.h"

#include "viewmodels/mcp/WorkspaceMCPKeyTexts.h"
#include "viewmodels/mcpservers/WorkspaceMCPManagementViewModel.h"

#include <algorithm>

namespace quorell {

WorkspaceMCPKeysLists workspaceMCPKeysLists(const WorkspaceMCPManagementViewModel &model,
    const std::optional<QString> &wyrleId)
{
    WorkspaceMCPKeysLists lists;
    for (const WorkspaceMCPTokenMetadata &token : model.tokens()) {
        // Without a wyrleId, keys of all wyrles pass.
        if (wyrleId && token.wyrleId != *wyrleId)
            continue;
        (token.status == QLatin1String("revoked") ? lists.revoked : lists.live).append(token);
    }
    for (const WorkspaceMCPToolCall &call : model.toolCalls()) {
        if (call.status == QLatin1String("approval_pending") && (!wyrleId || call.wyrleId == *wyrleId))
            lists.waiting.append(call);
    }
    return lists;
}

bool showsKeysProgress(const WorkspaceMCPManagementViewModel &model)
{
    // A reload with keys already listed leaves them in view.
    return model.isLoading() && model.tokens().isEmpty();
}

std::optional<QString> createKeyRefusal(const QList<Wyrle> &wyrles, const std::optional<QString> &wyrleId)
{
    // Tested before the empty list: none_of is true for no elements, so a page for one wyrle says
    // that wyrle is gone, not that the user should create one.
    if (wyrleId
        && std::none_of(wyrles.cbegin(), wyrles.cend(), [&wyrleId](const Wyrle &w) { return w.id == *wyrleId; }))
        return QStringLiteral("This wyrle is no longer available.");
    if (wyrles.isEmpty())
        return QStringLiteral("Create or join a wyrle before creating a key.");
    return std::nullopt;
}

QString waitingCallDetail(const WorkspaceMCPToolCall &call, const WorkspaceMCPManagementViewModel &model)
{
    return toolCallKeyName(call) + QStringLiteral(" \u00B7 ") + model.wyrleName(call.wyrleId);
}

std::optional<QString> keysAlertMessage(const WorkspaceMCPManagementViewModel &model)
{
    return model.errorMessage() ? model.errorMessage() : model.answerErrorMessage();
}

} // namespace quorell
