#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "services/assets/handoff/AssetAgentDestinations.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// A wyrle's roles and threads, both loaded.
struct AssetAgentDestinationLists
{
    QList<Role> roles;
    QList<Thread> threads;
};

// Loads the wyrle's roles and threads at once for accountUserID. A failed
// roles load cancels the threads load, which is still waited for, so no load
// outlives this one. None when either failed, whatever the cause; never
// throws. The loaders are copied in, so their owner may go first.
QCoro::Task<std::optional<AssetAgentDestinationLists>> loadAgentDestinations(
    AssetAgentDestinationLoading::LoadRoles loadRoles, AssetAgentDestinationLoading::LoadThreads loadThreads,
    QString wyrleId, QString accountUserID, CancellationToken token);

} // namespace quorell
