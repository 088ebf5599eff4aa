/*
 * Checks that errors escaping a guarded slot or a detached task end up in the log and go no
 * further. AsyncLog replaces Qt's message handler for the length of a test and keeps the lines of
 * one category. The tests raise an error of the app, a cancellation and a foreign exception, and
 * compare what was logged for each.
 */
#include "base/async/Cancelled.h"
#include "base/async/Guarded.h"
#include "base/async/TaskHandle.h"

#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// Collects what is logged under quorell.async while it lives.
class AsyncLog
{
public:
    // The Qt message handler is global to the process, so the previous one is kept here and put
    // back by the destructor.
    AsyncLog()
        : m_previous(qInstallMessageHandler(&AsyncLog::handle))
    {
        s_lines.clear();
    }
    ~AsyncLog() { qInstallMessageHandler(m_previous); }
    const QStringList &lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // Messages of other categories are dropped, not passed on to the previous handler.
        if (context.category && QLatin1String(context.category) == QLatin1String("quorell.async"))
            s_lines << message;
    }

    // Static because Qt takes a plain function pointer, which cannot carry an object. Two logs
    // alive at once would share these lines.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

} // namespace

TEST(Guarded, AnErrorEscapingASlotIsLoggedByNameAndMessageAndSwallowed)
{
    AsyncLog log;
    QObject sender;
    QString received;
    QObject::connect(&sender, &QObject::objectNameChanged, &sender, guarded([&](const QString &name) {
        received = name;
        throw SampleError();
    }));
    // A slot that takes fewer arguments than the signal still connects.
    int calls = 0;
    QObject::connect(&sender, &QObject::objectNameChanged, &sender, guarded([&] { ++calls; }));

    // Both slots run directly inside this call, so an error the wrapper let through would come out
    // here.
    EXPECT_NO_THROW(sender.setObjectName(QStringLiteral("renamed")));
    EXPECT_EQ(received, QStringLiteral("renamed"));
    // The second slot still runs although the first one threw.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("SampleError")));
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("The sample failed.")));
}

TEST(Guarded, DetachedTasksReportTheirErrorsButNotCancellationOrForeignText)
{
    AsyncLog log;
    const auto failing = [](CancellationToken) -> QCoro::Task<void> {
        // Puts the throw into a later turn of the event loop, when startTaskNow has returned and
        // no caller is left to catch it.
        co_await nextEventLoopTurn();
        throw SampleError();
    };
    const auto cancelled = [](CancellationToken) -> QCoro::Task<void> {
        co_await nextEventLoopTurn();
        throw Cancelled();
    };
    const auto foreign = [](CancellationToken) -> QCoro::Task<void> {
        co_await nextEventLoopTurn();
        throw std::runtime_error("Authorization: Bearer s3cr3t");
    };
    const TaskHandle failed = startTaskNow(failing);
    const TaskHandle silent = startTaskNow(cancelled);
    const TaskHandle other = startTaskLater(foreign);
    pumpEvents();

    EXPECT_TRUE(failed.isFinished() && silent.isFinished() && other.isFinished());
    // Two lines for three tasks: the cancelled one ends without a report.
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().at(0).contains(QStringLiteral("SampleError")));
    EXPECT_TRUE(log.lines().at(0).contains(QStringLiteral("task %1").arg(failed.id())));
    // The foreign error is reported under its task's id, but its what() text, which could hold
    // anything, must stay out of the log.
    EXPECT_TRUE(log.lines().at(1).contains(QStringLiteral("task %1").arg(other.id())));
    EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("s3cr3t")));
}
