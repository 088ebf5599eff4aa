#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Thread.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class ShellSidebarModel;

// Keeps the selected wyrle's active list (the shell's binding) and the
// sidebar's archived list current: first loads, fenced refreshes that share
// the workspace store's thread-cache fence, adoption of the store's list and
// single thread updates. A result is dropped when the selected wyrle moved,
// its task was cancelled, or (refreshes) the user, the store's bootstrap
// generation or the wyrle's fence moved meanwhile. Part of ShellSidebarModel.
class ShellSidebarThreadLoading
{
public:
    explicit ShellSidebarThreadLoading(ShellSidebarModel &model)
        : m(model)
    {
    }

    QCoro::Task<void> loadWyrleThreads(QString wyrleId, CancellationToken token);
    void startBackgroundThreadRefresh(const QString &wyrleId);
    QCoro::Task<void> refreshThreads(QString wyrleId, bool forceRefresh, CancellationToken token);
    QCoro::Task<void> loadArchivedThreads(QString wyrleId, bool forceRefresh, CancellationToken token);
    void refreshIfStoreHasNewThreads();
    void adoptStoreThreads(const QString &wyrleId);
    bool upsertUpdatedThread(const Thread &thread);
    void applyUpdatedThread(const Thread &thread);

private:
    bool isSelected(const QString &wyrleId) const;
    // The list is on screen: the pending open-wyrle measurement ends.
    void endOpenWyrleShown(const QString &wyrleId);

    ShellSidebarModel &m;
};

} // namespace quorell
