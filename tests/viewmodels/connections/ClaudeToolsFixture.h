/*
 * Lets a test drive a ClaudeToolsModel while it holds the answer to each backend request in its
 * own hands. A call from the model lands in a queue of the deferred backend, which records its
 * arguments and keeps the coroutine waiting until the test finishes or fails that call. The
 * harness joins the backend, the bus and one model, and notes the change notifications; the
 * fixture passes all of that on to GoogleTest cases. The usual order is to start the model's task,
 * answer the call, then run the task to its end.
 */
#pragma once

#include "api/client/APIError.h"
#include "api/localagents/LocalAgentRecords.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/async/CancellationError.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/connections/ClaudeToolsBackend.h"
#include "viewmodels/connections/ClaudeToolsModel.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {

// Every call waits for the test, which answers them in any order.
class DeferredClaudeToolsBackend final : public ClaudeToolsBackend
{
public:
    QCoro::Task<ClaudeToolsAllowance> allowance(QString wyrleId, QString accountId, CancellationToken token) override
    {
        // Joining both ids gives one string to compare: "w/a" for this harness, while swapped ids
        // would show up as "a/w".
        return allowanceReads.take(wyrleId + u'/' + accountId, std::move(token));
    }
    // The args are the change as sent, in compact JSON.
    QCoro::Task<ClaudeToolsAllowance> changeAllowance(QString, QString, ClaudeToolsChange change,
        CancellationToken token) override
    {
        // Both ids are dropped, so tests of changes see only the body. Compact output has no
        // whitespace and QJsonObject sorts its keys, which keeps the expected text stable.
        return changes.take(QString::fromUtf8(QJsonDocument(change.toJson()).toJson(QJsonDocument::Compact)),
            std::move(token));
    }
    QCoro::Task<ClaudeMacFolders> macFolders(QString wyrleId, QString accountId, CancellationToken token) override
    {
        return macFolderReads.take(wyrleId + u'/' + accountId, std::move(token));
    }
    QCoro::Task<ClaudeDontAskThreads> dontAskThreads(QString wyrleId, QString accountId,
        CancellationToken token) override
    {
        return threadReads.take(wyrleId + u'/' + accountId, std::move(token));
    }
    QCoro::Task<ClaudeStandingPermissions> standingPermissions(QString wyrleId, QString accountId,
        CancellationToken token) override
    {
        return alwaysReads.take(wyrleId + u'/' + accountId, std::move(token));
    }
    QCoro::Task<void> removeStandingPermission(QString, QString, QString permissionId, CancellationToken token) override
    {
        return removals.take(permissionId, std::move(token));
    }
    QCoro::Task<QList<ProviderAccount>> providerAccounts(CancellationToken token) override
    {
        // There is no id to record, so tests count these calls instead of comparing arguments.
        return accounts.take({}, std::move(token));
    }
    QCoro::Task<QList<LocalAgentStatusDTO>> localAgentStatuses(CancellationToken token) override
    {
        return statuses.take({}, std::move(token));
    }
    // No token comes in, so the queue gets a default-made one instead of one the model could
    // cancel.
    QCoro::Task<bool> turnOffDontAsk(QString threadId) override { return dontAskOffs.take(threadId, {}); }

    // One queue for each kind of request lets a test answer them in any order. Calls stay in the
    // order they were made, so calls.last() is the newest.
    DeferredCalls<ClaudeToolsAllowance> allowanceReads;
    DeferredCalls<ClaudeToolsAllowance> changes;
    DeferredCalls<ClaudeMacFolders> macFolderReads;
    DeferredCalls<ClaudeDontAskThreads> threadReads;
    DeferredCalls<ClaudeStandingPermissions> alwaysReads;
    DeferredCalls<void> removals;
    DeferredCalls<QList<ProviderAccount>> accounts;
    DeferredCalls<QList<LocalAgentStatusDTO>> statuses;
    DeferredCalls<bool> dontAskOffs;
};

inline std::exception_ptr claudeToolsHttpFailure(int status)
{
    // The pointer stores the failure now, to be thrown later in the waiting coroutine. With no
    // message, the status is all that tells such failures apart.
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

inline ClaudeFolder claudeFolder(const char *id)
{
    // The name is the id in capitals, "f2" giving "F2", so a check on a name can't pass by getting
    // the id.
    return {.id = QString::fromUtf8(id), .name = QString::fromUtf8(id).toUpper()};
}

inline ClaudeDontAskThread dontAskThread(const char *id)
{
    return {.threadId = QString::fromUtf8(id), .title = std::nullopt, .archived = false};
}

inline ClaudeStandingPermission standingPermission(const char *id, const char *folderId)
{
    return {.id = QString::fromUtf8(id),
        .kind = QStringLiteral("command"),
        .folderId = QString::fromUtf8(folderId),
        .command = QStringLiteral("make")};
}

// The ids of a list of threads or permissions, in order.
template <typename Item>
QStringList claudeToolsIds(const QList<Item> &items, QString Item::*id)
{
    // The member pointer picks the field, threadId for threads and id for permissions, so one loop
    // serves both.
    QStringList ids;
    for (const Item &item : items)
        ids.append(item.*id);
    return ids;
}

inline QStringList dontAskThreadIds(const QList<ClaudeDontAskThread> &threads)
{
    return claudeToolsIds(threads, &ClaudeDontAskThread::threadId);
}

inline QStringList permissionIds(const QList<ClaudeStandingPermission> &permissions)
{
    return claudeToolsIds(permissions, &ClaudeStandingPermission::id);
}

// A model of wyrle "w" and connection "a" over the deferred backend, with the
// wyrles of every change notification it posts.
struct ClaudeToolsHarness
{
    ClaudeToolsHarness()
    {
        bus.observe<AIConnectionUseChanged>(&bus, [this](const AIConnectionUseChanged &changed) {
            announcedWyrles.append(changed.wyrleId.value_or(QStringLiteral("<none>")));
        });
    }

    // Reads the allowance, answered with the given one.
    void seedAllowance(const ClaudeToolsAllowance &allowance)
    {
        // The read has to start first: a QCoro task runs up to its first wait when called, which
        // puts the new call at the end of the queue for last() to find.
        auto read = model.loadAllowance();
        backend.allowanceReads.calls.last().reply.finish(allowance);
        runTask(std::move(read));
    }

    // Answers the newest reads of the threads and the permissions.
    void answerLists(QList<ClaudeDontAskThread> threads, QList<ClaudeStandingPermission> always)
    {
        // Both reads must already be under way. Nothing is run here, so the caller still runs the
        // task that waits for these answers.
        backend.threadReads.calls.last().reply.finish(ClaudeDontAskThreads{std::move(threads)});
        backend.alwaysReads.calls.last().reply.finish(ClaudeStandingPermissions{std::move(always)});
    }

    DeferredClaudeToolsBackend backend;
    NotificationBus bus;
    QStringList announcedWyrles;
    // Declared last, so it is destroyed before the backend and the bus it was built with.
    ClaudeToolsModel model{QStringLiteral("w"), QStringLiteral("a"), backend, bus};
};

// GoogleTest builds a new one for each test, so queues and notifications never carry over.
struct ClaudeToolsFixture : ::testing::Test, ClaudeToolsHarness
{};

} // namespace quorell::test
