#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class Clock;

// Coalesces refreshes per key. Pushes and relayed events arrive in bursts:
// requests that arrive shortly before a refresh starts are absorbed into it,
// and any number that arrive while it runs cause exactly one more run right
// after it. A key has an entry from the request that starts a refresh until
// that refresh, with its trailing run, has finished. Main thread only.
class RefreshNotificationGate
{
public:
    // One run of the refresh; its own failures are its business.
    using Refresh = std::function<QCoro::Task<void>(CancellationToken token)>;

    RefreshNotificationGate();

    // True when the caller must run the refresh.
    bool begin(const QString &key);
    // The refresh of the key starts now.
    void markRunning(const QString &key);
    // True when the caller must run the refresh once more.
    bool finish(const QString &key);

    // A whole gated request: nothing when a refresh of the key is already
    // due; else waits a tenth of a second, runs the refresh, and runs it again
    // while requests came in during a run. Cancellation ends the request with
    // Cancelled and frees the key. The gate may go away meanwhile.
    QCoro::Task<void> run(QString key, Clock &clock, Refresh refresh, CancellationToken token);

    // The keys of the three gates; each carries the signed-in user, so that
    // refreshes of different accounts never coalesce. An absent wyrle is "".
    static QString listKey(const QString &uid, const QString &wyrleId);
    static QString metadataKey(const QString &uid, const std::optional<QString> &wyrleId, const QString &threadId);
    static QString messagesKey(const QString &uid, const std::optional<QString> &wyrleId, const QString &threadId);

private:
    struct Entry
    {
        bool isRunning = false;
        bool needsTrailingRun = false;
    };
    using Entries = QHash<QString, Entry>;

    static bool begin(Entries &entries, const QString &key);
    static void markRunning(Entries &entries, const QString &key);
    static bool finish(Entries &entries, const QString &key);
    static QCoro::Task<void> runGated(std::shared_ptr<Entries> entries, QString key, Clock &clock, Refresh refresh,
        CancellationToken token);

    // Shared with the requests in flight, which may outlive the gate.
    std::shared_ptr<Entries> m_entries;
};

} // namespace quorell
