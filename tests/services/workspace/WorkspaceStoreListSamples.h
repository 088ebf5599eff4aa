#pragma once

// Wyrles, threads and held replies for the tests of the store's wyrle and
// thread lists.

#include "api/client/APIError.h"
#include "base/async/SharedCompletion.h"
#include "base/error/Error.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace quorell::test {

inline Wyrle listWyrle(const char *id, bool isDefault = false)
{
    return Wyrle{.id = u8(id), .name = u8(id), .isDefault = isDefault};
}

// A thread whose recency is the given minute of one hour.
inline Thread listThread(const char *id, const char *wyrleId, int minute)
{
    return Thread{.id = u8(id),
        .wyrleId = u8(wyrleId),
        .title = u8("server"),
        .createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC)};
}

// A snapshot of backend user "p1" for the identity account, to make a store
// ready without a bootstrap; the test fills in the lists it needs.
inline WorkspaceDiskSnapshot listSnapshot(const char *firebaseUserId)
{
    return WorkspaceDiskSnapshot{.bootstrapVersion = 2,
        .userId = u8("p1"),
        .firebaseUserId = u8(firebaseUserId),
        .fetchedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
        .user = User{.id = u8("p1")}};
}

template <typename T>
QStringList listIds(const QList<T> &items)
{
    QStringList ids;
    for (const T &item : items)
        ids.append(item.id);
    return ids;
}

// Answers each call with the next reply the test set up, at once or when
// the test finishes it. A call beyond the replies fails the test.
template <typename T>
class ScriptedReplies
{
public:
    // A reply that waits until the test finishes it.
    SharedCompletion<T> held()
    {
        m_replies.append(SharedCompletion<T>());
        return m_replies.last();
    }
    void answer(T value) { held().finish(std::move(value)); }
    void fail(std::exception_ptr error) { held().fail(std::move(error)); }

    QCoro::Task<T> next(CancellationToken token)
    {
        if (calls >= m_replies.size()) {
            ADD_FAILURE() << "a call nobody expected";
            throw SampleError();
        }
        const SharedCompletion<T> reply = m_replies.at(calls++);
        co_return co_await reply.wait(token);
    }

    qsizetype calls = 0;

private:
    QList<SharedCompletion<T>> m_replies;
};

// How a store task ended.
template <typename T>
struct Settled
{
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

// Runs task until it ends or waits, recording how it ends in out, which must
// outlive it; keep the returned task while it runs.
template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, Settled<T> &out)
{
    try {
        out.value = co_await std::move(task);
    } catch (...) {
        out.error = std::current_exception();
    }
    out.done = true;
}

// The task's end, running the event loop until it comes.
template <typename T>
Settled<T> settled(QCoro::Task<T> task)
{
    Settled<T> out;
    runTask(settle(std::move(task), out));
    return out;
}

// Whether error is the API error of that case.
template <typename Case>
bool isAPIError(const std::exception_ptr &error)
{
    return readError(
        error,
        [](const Error &e) {
            const auto *apiError = dynamic_cast<const APIError *>(&e);
            return apiError && apiError->caseAs<Case>();
        },
        false);
}

inline QString typeOf(const std::exception_ptr &error)
{
    return readError(
        error, [](const Error &e) { return e.typeName(); }, QStringLiteral("none"));
}

} // namespace quorell::test
