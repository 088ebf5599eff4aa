#pragma once

#include "services/memory/MemoryPagesManaging.h"

namespace quorell {

class AccountSession;
class AnalyticsService;
class APIClient;

// The memory pages' road to one account's memory entries: each operation is
// one backend call bound to the account's user, so it never reads or changes
// another account's entries. A creation is counted as "memory_create" once
// the backend confirmed it. Keeps no state. Main thread only.
class MemoryService final : public MemoryPagesManaging
{
public:
    struct Dependencies
    {
        APIClient &api;
        // Whose entries these are.
        const AccountSession &session;
        AnalyticsService &analytics;
    };

    explicit MemoryService(Dependencies dependencies);

    // The entries of the page in reply order; the reply's total is not
    // passed on: callers ask for further pages by offset.
    QCoro::Task<QList<Memory>> search(std::optional<QString> wyrleId, qint64 limit, qint64 offset,
        CancellationToken token = {}) override;
    // A wyrle's entry ("wyrle" scope) or the person's own ("user"), unpinned.
    QCoro::Task<Memory> createMemory(std::optional<QString> wyrleId, QString content, std::optional<QStringList> tags,
        CancellationToken token = {}) override;
    QCoro::Task<Memory> updateMemory(QString id, std::optional<QString> title, QString content,
        CancellationToken token = {}) override;
    QCoro::Task<void> deleteMemory(QString id, CancellationToken token = {}) override;

private:
    Dependencies m_deps;
};

} // namespace quorell
