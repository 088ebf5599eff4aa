#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace quorell {

// Work that runs when the main thread's event loop has nothing left to do and
// is about to wait for events (the dispatcher's aboutToBlock): the end of one
// pass of the loop. Observers run by ascending order, equal orders in the
// order they were added. One added during a pass runs from the next pass on;
// one removed during a pass no longer runs in it. An observer's error is
// reported and swallowed.
class RunLoopObservers final : public QObject
{
    Q_OBJECT

public:
    // Keeps a repeating observer until destroyed. Main thread only.
    class Registration
    {
    public:
        Registration() = default;
        Registration(Registration &&other) noexcept;
        Registration &operator=(Registration &&other) noexcept;
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;
        ~Registration();

    private:
        friend class RunLoopObservers;
        Registration(RunLoopObservers *owner, quint64 id);
        void reset();

        QPointer<RunLoopObservers> m_owner;
        quint64 m_id = 0;
    };

    // Watches the main thread's loop: made on the main thread once the
    // application exists. The composition root makes the one of the process.
    explicit RunLoopObservers(QObject *parent = nullptr);

    // Runs work at every pass until the registration is dropped.
    [[nodiscard]] Registration observe(int order, std::function<void()> work);

    // Any thread: runs work once, on the main thread, at the first pass after
    // it was added, and wakes the loop so that the pass comes soon.
    void runOnce(int order, std::function<void()> work);
    // Any thread: makes the main loop do another pass soon, even when idle.
    static void wakeUp();

private:
    struct Observer
    {
        quint64 id;
        int order;
        bool repeats;
        std::shared_ptr<std::function<void()>> work;
    };

    quint64 add(int order, bool repeats, std::function<void()> work);
    void remove(quint64 id);
    void runPass();

    std::vector<Observer> m_observers; // sorted by order
    quint64 m_lastId = 0;
};

} // namespace quorell
