#pragma once

#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class WorkspaceMCPManagementViewModel;

// What the keys page lists, in the model's order: on a page for one wyrle,
// that wyrle's keys and calls alone.
struct WorkspaceMCPKeysLists
{
    QList<WorkspaceMCPTokenMetadata> live;
    QList<WorkspaceMCPTokenMetadata> revoked;
    QList<WorkspaceMCPToolCall> waiting;
};

WorkspaceMCPKeysLists workspaceMCPKeysLists(const WorkspaceMCPManagementViewModel &model,
    const std::optional<QString> &wyrleId);

// The keys area is one progress indicator only while the first keys load.
bool showsKeysProgress(const WorkspaceMCPManagementViewModel &model);

// Why "Create a Key…" cannot open the form now; none when it can.
std::optional<QString> createKeyRefusal(const QList<Wyrle> &wyrles, const std::optional<QString> &wyrleId);

// The waiting row's second line: the key's name and the wyrle's.
QString waitingCallDetail(const WorkspaceMCPToolCall &call, const WorkspaceMCPManagementViewModel &model);

// The page's alert: the load's message first, then an answer's.
std::optional<QString> keysAlertMessage(const WorkspaceMCPManagementViewModel &model);

} // namespace quorell
