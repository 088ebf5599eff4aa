#pragma once

#include "base/async/TaskHandle.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AppState;
class Clock;
class ThreadService;
class WorkspaceStore;

// What thread link cards read and do, bound by whoever builds them.
struct ThreadLinkCardsContext
{
    // The threads the store holds, in the order a card searches them: the
    // recent threads, then each wyrle's cached list in wyrle order.
    std::function<QList<Thread>()> storedThreads;
    // The store's wyrles, read at every build of a card.
    std::function<QList<Wyrle>()> wyrles;
    // A thread the store does not hold, from the backend; may fail.
    std::function<QCoro::Task<Thread>(QString threadId, CancellationToken token)> fetchThread;
    // Open: the placed thread becomes the pending link, from an inline control.
    std::function<void(const Thread &)> openThread;
    std::function<QDateTime()> now;
    // Calls back whenever the wyrle list changes, for as long as the receiver lives.
    std::function<void(QObject *receiver, std::function<void()> changed)> observeWyrles;
};

// Binds the context to the account's store, thread service and the app state.
ThreadLinkCardsContext liveThreadLinkCardsContext(WorkspaceStore &store, ThreadService &threads, AppState &appState,
    Clock &clock);

// The resolution of one linked thread: the store's threads first (exact id),
// else the backend; any failure gives none.
QCoro::Task<std::optional<Thread>> resolveLinkedThread(QString threadId, ThreadLinkCardsContext context,
    CancellationToken token);

// The threads a reply links to, each resolved once (resolveLinkedThread)
// while the cards want them; a resolution is kept per thread id for as long
// as the id stays linked.
class ThreadLinkResolutions final : public QObject
{
    Q_OBJECT

public:
    explicit ThreadLinkResolutions(ThreadLinkCardsContext context, QObject *parent = nullptr);
    ~ThreadLinkResolutions() override;

    // The linked ids in order; an id no longer linked is forgotten and its
    // resolution cancelled.
    void setThreadIds(const QStringList &ids);
    const QStringList &threadIds() const { return m_ids; }
    // Starts the resolutions neither done nor running; cancel stops them.
    void start();
    void cancel();
    // The thread an id resolved to; none while unresolved or not found.
    std::optional<Thread> thread(const QString &threadId) const;

Q_SIGNALS:
    // One more thread id is resolved.
    void resolved();

private:
    struct Entry
    {
        std::optional<Thread> thread;
        bool resolved = false;
        TaskHandle task;
    };

    void finish(const QString &threadId, std::optional<Thread> thread);

    ThreadLinkCardsContext m_context;
    QStringList m_ids;
    QHash<QString, Entry> m_entries;
};

} // namespace quorell
