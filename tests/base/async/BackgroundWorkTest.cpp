/*
 * Checks how a coroutine that awaits a FutureResult gets its value or exception, on which thread,
 * and how often it resumes. The await helper records this in an Awaited that the test owns, while
 * the test pumps the main event loop so that finished work can be delivered. A hand-written
 * coroutine type covers the one case a QCoro task cannot: a frame destroyed in the middle of its
 * wait.
 */
#include "base/async/BackgroundWork.h"

#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPromise>
#include <QtCore/QThread>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <vector>

using namespace quorell;

namespace {

// What one awaiting coroutine saw.
struct Awaited
{
    int resumptions = 0;
    std::optional<int> value;
    bool threw = false;
    bool onTheMainThread = false;
};

// Callers drop the returned task and the coroutine runs on, so out must outlive it. An exception
// other than SampleError would end in the dropped task and leave resumptions at 0.
QCoro::Task<void> await(FutureResult<int> result, Awaited &out)
{
    try {
        out.value = co_await result;
    } catch (const test::SampleError &) {
        out.threw = true;
    }
    out.onTheMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    // Counted last, so a count above 0 tells the polling test that the other fields are filled in.
    ++out.resumptions;
}

// A coroutine its owner can destroy while it waits, which a QCoro task never
// is.
struct Destroyable
{
    struct promise_type
    {
        Destroyable get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body runs at once up to its first wait, so awaitInFrame returns a coroutine that is
        // already waiting.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // The frame stays allocated after the body ends, until its holder calls destroy() on the
        // handle.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Destroyable awaitInFrame(FutureResult<int> result, int &resumptions)
{
    co_await result;
    ++resumptions;
}

} // namespace

TEST(BackgroundWork, TheAwaitingCoroutineGetsTheResultOrTheErrorOnItsOwnThread)
{
    Awaited value, error;
    await(runInBackground([] { return 7; }), value);
    await(runInBackground([]() -> int { throw test::SampleError(); }), error);
    ASSERT_TRUE(test::pumpUntil([&] { return value.resumptions > 0 && error.resumptions > 0; }));
    EXPECT_EQ(value.value, 7);
    EXPECT_FALSE(value.threw);
    EXPECT_TRUE(error.threw);
    EXPECT_FALSE(error.value);
    EXPECT_TRUE(value.onTheMainThread && error.onTheMainThread);
}

TEST(BackgroundWork, AFutureAlreadyFinishedGivesItsResultWithoutWaiting)
{
    QPromise<int> promise;
    promise.start();
    promise.addResult(3);
    promise.finish();
    Awaited out;
    await(FutureResult(promise.future()), out);
    // Checked without pumping events: the await must have completed inside the call above.
    EXPECT_EQ(out.resumptions, 1);
    EXPECT_EQ(out.value, 3);
}

// Many works ending while their coroutines start waiting, some before the
// wait and some after: each coroutine resumes once, with its own result.
TEST(BackgroundWork, EachOfManyAwaitsResumesOnceWithItsOwnResult)
{
    constexpr int count = 4000;
    // Sized up front, because the coroutines keep references to the elements and a reallocation
    // would leave them dangling.
    std::vector<Awaited> outs(count);
    for (int i = 0; i < count; ++i) {
        await(runInBackground([i] { return i; }), outs[i]);
        // Delivers finished work at i = 0, 7, 14 and so on, so that some coroutines resume while
        // others are still being started.
        if (i % 7 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::all_of(outs.begin(), outs.end(), [](const Awaited &out) { return out.resumptions > 0; }); }));
    // Gives a wrong second resumption time to arrive before the exact counts are checked.
    test::pumpEvents();
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(outs[i].resumptions, 1) << i;
        ASSERT_EQ(outs[i].value, i) << i;
    }
}

TEST(BackgroundWork, AFrameDestroyedWhileWaitingIsNeverResumed)
{
    QPromise<int> promise;
    promise.start();
    int resumptions = 0;
    const Destroyable waiting = awaitInFrame(FutureResult(promise.future()), resumptions);
    // Destroyed before the result exists, so finishing the promise below must not touch the freed
    // frame.
    waiting.handle.destroy();
    promise.addResult(1);
    promise.finish();
    test::pumpEvents();
    EXPECT_EQ(resumptions, 0);
}
