#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Orders the thread-list loads of each wyrle against each other, against
// local thread changes and against bootstrap refreshes: a load may be
// applied only while the generation it reserved is still its wyrle's newest.
struct WorkspaceThreadCacheGenerationFence
{
    // Every reservation adds one and hands out the new value.
    qint64 sequence{0};
    // The newest generation handed out per wyrle by a load, a thread removal
    // or the wyrle's removal.
    QMap<QString, qint64> generationByWyrleId{};
    // The highest generation whose result reached the wyrle's list.
    QMap<QString, qint64> committedGenerationByWyrleId{};
    // The generation of the wyrle's last applied load.
    QMap<QString, qint64> loadGenerationByWyrleId{};

    // A load or removal for the wyrle starts: it becomes the wyrle's newest.
    qint64 reserveForWyrle(const QString &wyrleId);
    // A bootstrap starts: every load begun before it goes stale; committed
    // generations stay.
    qint64 reserveForBootstrap();
    // A thread of wyrleId (when it has one) was changed locally.
    qint64 reserveForThreadChange(const std::optional<QString> &wyrleId);
    // A load of the wyrle with that generation may still be applied.
    bool isCurrent(const QString &wyrleId, qint64 generation) const;
    // The committed generation never goes back; the wyrle's load generation
    // is dropped.
    void commit(const QString &wyrleId, qint64 generation);
    // commit, then the load's generation recorded as the wyrle's last load.
    void commitLoad(const QString &wyrleId, qint64 generation);
    // 0 when nothing was committed for the wyrle.
    qint64 committedGeneration(const QString &wyrleId) const;
    // A result for the wyrle committed after a bootstrap of that generation
    // began wins over the bootstrap's.
    bool isNewerThanBootstrap(const QString &wyrleId, qint64 bootstrapGeneration) const;
    // Back to the start, for a newly adopted account.
    void reset();

    bool operator==(const WorkspaceThreadCacheGenerationFence &) const = default;
};

// Moves on every local change of the wyrle list; a wyrle-list load or a
// bootstrap that saw it move drops its list.
struct WorkspaceWyrleReconciliationFence
{
    qint64 mutationGeneration{0};

    void advance() { ++mutationGeneration; }

    bool operator==(const WorkspaceWyrleReconciliationFence &) const = default;
};

} // namespace quorell
