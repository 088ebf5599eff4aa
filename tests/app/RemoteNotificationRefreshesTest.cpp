/*
 * Feeds push payloads to handleRemoteNotificationPayload and compares the refreshes it triggers,
 * in order, with a table. A recorder supplies the callbacks: direct requests are logged at once,
 * while started tasks are logged as "started" and queued. The recorder runs the queue after the
 * handler returns, so a log shows first the immediate work and then what the tasks did.
 */
#include "app/root/RemoteNotificationRefreshes.h"

#include "tests/support/Async.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace quorell;

namespace {

// Quotes keep an empty id apart from a missing one: an empty string reads as '' and nullopt as a
// bare dash.
QString optionalText(const std::optional<QString> &text)
{
    return text ? QStringLiteral("'%1'").arg(*text) : QStringLiteral("-");
}

// Writes down each refresh as it happens ("list w t", "started", ...);
// started tasks wait until the test runs them.
struct RecordedRefreshes
{
    QStringList log;
    // Work handed to startTask, kept in the order of arrival until handle() runs it.
    QList<std::function<QCoro::Task<void>()>> pendingTasks;

    // The callbacks capture this, so the recorder must stay in place and outlive any work made
    // from them.
    RemoteNotificationRefreshes refreshes()
    {
        return {
            .requestThreadListRefresh =
                [this](std::optional<QString> wyrleId, std::optional<QString> threadId) {
                    log.append(QStringLiteral("list %1 %2").arg(optionalText(wyrleId), optionalText(threadId)));
                },
            .requestThreadMetadataRefresh =
                [this](std::optional<QString> wyrleId, QString threadId) {
                    log.append(QStringLiteral("record %1 %2").arg(optionalText(wyrleId), optionalText(threadId)));
                },
            .requestThreadMessagesRefresh =
                [this](std::optional<QString> wyrleId, QString threadId) {
                    log.append(QStringLiteral("messages %1 %2").arg(optionalText(wyrleId), optionalText(threadId)));
                },
            .reconcileThread =
                [this](QString threadId) { return record(QStringLiteral("reconcile '%1'").arg(threadId)); },
            .refreshActivityBadges = [this] { return record(QStringLiteral("badges")); },
            .postAssetLibraryShouldRefresh =
                [this](const QString &wyrleId) { log.append(QStringLiteral("assets '%1'").arg(wyrleId)); },
            .startTask =
                [this](std::function<QCoro::Task<void>()> work) {
                    // Logged before the work runs, which is how the table tells work done in a
                    // task from work done directly in the handler.
                    log.append(QStringLiteral("started"));
                    pendingTasks.append(std::move(work));
                },
        };
    }

    // The entry is taken by value so that the coroutine frame owns it and the caller's temporary
    // string need not outlive the call.
    QCoro::Task<void> record(QString entry)
    {
        log.append(std::move(entry));
        co_return;
    }

    // What the payload started at once, then what its tasks did, in the order started.
    QStringList handle(const QVariantMap &payload)
    {
        handleRemoteNotificationPayload(payload, refreshes());
        // The exchange empties the queue before the loop, so the list being walked cannot change
        // under it. A task that started another would add a "started" entry, but the new work
        // would not be run.
        for (const auto &work : std::exchange(pendingTasks, {}))
            test::runTask(work());
        return log;
    }
};

} // namespace

TEST(RemoteNotificationRefreshes, EachKindStartsItsRefreshes)
{
    // A nullopt leaves the key out of the map, whereas a QVariant of another type puts it in. This
    // lets the table tell a missing id from one of the wrong type.
    const auto payload = [](const char *type, std::optional<QVariant> threadId, std::optional<QVariant> wyrleId) {
        QVariantMap map{{QStringLiteral("type"), QString::fromLatin1(type)}};
        if (threadId)
            map.insert(QStringLiteral("thread_id"), *threadId);
        if (wyrleId)
            map.insert(QStringLiteral("wyrle_id"), *wyrleId);
        return map;
    };
    const QVariant t{QStringLiteral("t1")};
    const QVariant w{QStringLiteral("w1")};
    // In the first case the list and asset requests are made directly, with two "started" entries
    // between them, and the record and messages entries follow once the tasks run. A numeric wyrle
    // id gives "list - -", the same as no id, and no asset refresh. A failed turn needs a string
    // thread id: with none or a number nothing happens, but an empty string still counts.
    const struct
    {
        const char *name;
        QVariantMap payload;
        // The complete log in order; an empty list means that the payload must trigger nothing at
        // all.
        std::vector<const char *> refreshes;
    } cases[] = {
        {"thread update, both ids", payload("thread_updated", t, w),
            {"list 'w1' 't1'", "started", "started", "assets 'w1'", "record 'w1' 't1'", "messages 'w1' 't1'"}},
        {"thread update, wyrle only", payload("thread_updated", std::nullopt, w), {"list 'w1' -", "assets 'w1'"}},
        {"thread update, thread only", payload("thread_updated", t, std::nullopt),
            {"list - 't1'", "started", "started", "record - 't1'", "messages - 't1'"}},
        {"question, no thread", payload("key_question", std::nullopt, std::nullopt), {"list - -", "started", "badges"}},
        {"human message", payload("human_message", t, w),
            {"list 'w1' -", "started", "started", "messages 'w1' 't1'", "badges"}},
        {"key message, thread only", payload("key_message", t, std::nullopt),
            {"list - -", "started", "started", "messages - 't1'", "badges"}},
        {"approval reminder", payload("turn_approval_reminder", t, std::nullopt),
            {"list - 't1'", "started", "started", "started", "record - 't1'", "messages - 't1'", "reconcile 't1'",
                "badges"}},
        {"completion", payload("agent_completion", t, w),
            {"list 'w1' 't1'", "started", "started", "started", "record 'w1' 't1'", "messages 'w1' 't1'",
                "reconcile 't1'", "badges"}},
        {"approval", payload("turn_approval", t, w),
            {"list 'w1' 't1'", "started", "started", "started", "record 'w1' 't1'", "messages 'w1' 't1'",
                "reconcile 't1'", "badges"}},
        {"failed turn, no thread", payload("turn_failed", std::nullopt, w), {}},
        {"failed turn, numeric thread", payload("turn_failed", QVariant(7), w), {}},
        {"empty thread id counts", payload("turn_failed", QVariant(QStringLiteral("")), std::nullopt),
            {"list - ''", "started", "started", "started", "record - ''", "messages - ''", "reconcile ''", "badges"}},
        {"numeric wyrle id", payload("thread_updated", std::nullopt, QVariant(3)), {"list - -"}},
        {"other case", payload("Thread_Updated", t, w), {}},
        {"surrounding space", payload(" key_question", t, w), {}},
        {"unknown kind", payload("wyrle_renamed", t, w), {}},
        {"no type", {{QStringLiteral("thread_id"), t}}, {}},
        {"numeric type", {{QStringLiteral("type"), 1}, {QStringLiteral("thread_id"), t}}, {}},
    };
    for (const auto &c : cases) {
        QStringList expected;
        for (const char *refresh : c.refreshes)
            expected.append(QString::fromUtf8(refresh));
        // A new recorder for each case keeps entries from one payload out of the next one's log.
        RecordedRefreshes recorded;
        EXPECT_EQ(recorded.handle(c.payload), expected) << c.name;
    }
}
