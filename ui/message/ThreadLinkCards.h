#pragma once

#include "base/async/TaskHandle.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;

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

// Cards for the threads an agent's reply links to (threadLinkIds): each shows
// the thread's title, its wyrle and its last activity with an Open button.
// A card appears only once its thread is resolved and placed in a wyrle; a
// link to a thread that cannot be found leaves no trace. Resolutions run
// while the cards are shown and are kept per thread id across new content.
class ThreadLinkCards final : public QWidget
{
    Q_OBJECT

public:
    ThreadLinkCards(QString content, ThreadLinkCardsContext context, QWidget *parent = nullptr);
    ~ThreadLinkCards() override;

    void setContent(const QString &content);
    const QStringList &threadIds() const { return m_ids; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Entry
    {
        std::optional<Thread> thread;
        bool resolved = false;
        TaskHandle task;
    };

    void startResolutions();
    void cancelResolutions();
    void resolved(const QString &threadId, std::optional<Thread> thread);
    void rebuild();

    ThreadLinkCardsContext m_context;
    QStringList m_ids;
    QHash<QString, Entry> m_entries;
    QVBoxLayout *m_column = nullptr;
};

// The resolution of one linked thread: the store's threads first (exact id),
// else the backend; any failure gives none.
QCoro::Task<std::optional<Thread>> resolveLinkedThread(QString threadId, ThreadLinkCardsContext context,
    CancellationToken token);

} // namespace quorell
