#pragma once

#include "base/async/Cancellation.h"
#include "models/memory/Memory.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// What the memory pages read and change of memory entries; MemoryService
// serves it. Each call fails with the API client's error.
class MemoryPagesManaging
{
public:
    virtual ~MemoryPagesManaging() = default;

    // One page of a wyrle's entries, or of the person's own (no wyrle).
    virtual QCoro::Task<QList<Memory>> search(std::optional<QString> wyrleId, qint64 limit, qint64 offset,
        CancellationToken token = {}) = 0;
    virtual QCoro::Task<Memory> createMemory(std::optional<QString> wyrleId, QString content,
        std::optional<QStringList> tags, CancellationToken token = {}) = 0;
    // Sends the title only when given: an entry with a title of its own keeps it.
    virtual QCoro::Task<Memory> updateMemory(QString id, std::optional<QString> title, QString content,
        CancellationToken token = {}) = 0;
    virtual QCoro::Task<void> deleteMemory(QString id, CancellationToken token = {}) = 0;
};

} // namespace quorell
