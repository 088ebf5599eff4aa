/*
 * Keeps one list of callbacks sorted by order and walks it whenever the event dispatcher is about
 * to block. observe and runOnce both insert through add; an entry leaves through its Registration,
 * or just before its single run. The list has no lock, so runOnce called on another thread posts
 * itself to the main thread before touching it.
 */
#include "platform/runloop/RunLoopObservers.h"

#include "base/async/Guarded.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorell {

namespace {

bool onMainThread()
{
    const auto *app = QCoreApplication::instance();
    Q_ASSERT(app);
    return QThread::currentThread() == app->thread();
}

} // namespace

RunLoopObservers::Registration::Registration(RunLoopObservers *owner, quint64 id)
    : m_owner(owner)
    , m_id(id)
{
}

RunLoopObservers::Registration::Registration(Registration &&other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr))
    , m_id(std::exchange(other.m_id, 0))
{
}

RunLoopObservers::Registration &RunLoopObservers::Registration::operator=(Registration &&other) noexcept
{
    if (this != &other) {
        // Drops the observer held so far; overwriting its id would leave it repeating with nobody
        // able to remove it.
        reset();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

RunLoopObservers::Registration::~Registration()
{
    reset();
}

void RunLoopObservers::Registration::reset()
{
    // The QPointer turns null when the owner is destroyed, so a registration may outlive it.
    if (m_owner)
        m_owner->remove(m_id);
    m_owner = nullptr;
    m_id = 0;
}

RunLoopObservers::RunLoopObservers(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(onMainThread());
    // Direct, so the pass runs inside the signal, before the loop sleeps.
    connect(QCoreApplication::eventDispatcher(), &QAbstractEventDispatcher::aboutToBlock, this,
        &RunLoopObservers::runPass, Qt::DirectConnection);
}

RunLoopObservers::Registration RunLoopObservers::observe(int order, std::function<void()> work)
{
    return Registration(this, add(order, true, std::move(work)));
}

void RunLoopObservers::runOnce(int order, std::function<void()> work)
{
    if (!onMainThread()) {
        // The posted call wakes the loop; the work runs at the pass after it.
        // Dropped unrun when the observers are gone by then.
        QMetaObject::invokeMethod(
            this, [this, order, work = std::move(work)]() mutable { runOnce(order, std::move(work)); },
            Qt::QueuedConnection);
        return;
    }
    add(order, false, std::move(work));
    // Work added during a pass is not in that pass's copy; waking keeps the loop from sleeping on
    // it.
    wakeUp();
}

void RunLoopObservers::wakeUp()
{
    if (auto *dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
}

quint64 RunLoopObservers::add(int order, bool repeats, std::function<void()> work)
{
    const quint64 id = ++m_lastId;
    // Lands behind equal orders: adding 5 to 1, 5, 9 puts the new one third, before 9.
    const auto after = std::upper_bound(m_observers.begin(), m_observers.end(), order,
        [](int value, const Observer &observer) { return value < observer.order; });
    // Copies of the list share the callable, which keeps it alive when an observer removes itself
    // while running.
    m_observers.insert(after, Observer{id, order, repeats, std::make_shared<std::function<void()>>(std::move(work))});
    return id;
}

void RunLoopObservers::remove(quint64 id)
{
    std::erase_if(m_observers, [id](const Observer &observer) { return observer.id == id; });
}

void RunLoopObservers::runPass()
{
    // Work may add or remove observers, or run a nested loop that starts
    // another pass: walk a copy, and run only those still listed.
    const std::vector<Observer> pass = m_observers;
    for (const Observer &observer : pass) {
        const auto listed = std::find_if(m_observers.begin(), m_observers.end(),
            [&](const Observer &current) { return current.id == observer.id; });
        if (listed == m_observers.end())
            continue;
        // Erased before the call, so a nested pass started by the work cannot run it again.
        if (!observer.repeats)
            m_observers.erase(listed);
        try {
            (*observer.work)();
        } catch (...) {
            reportEscapedError(std::current_exception(), QStringLiteral("a run-loop observer"));
        }
    }
}

} // namespace quorell
