#pragma once

namespace quorell::fake::demo {

class DemoStore;

// Threads added to the demo's first wyrle for measuring the app: how many,
// and how many messages each holds.
struct GeneratedThreads
{
    int count = 0;
    int messagesEach = 0;
};

// Adds the threads to the store's first wyrle, after its seeded ones, for
// measuring the app on a large wyrle or on long threads. Every run makes the
// same threads: the ids, titles, texts and dates follow from each thread's
// and message's number alone, and all are older than the seeded threads,
// which stay on top. A thread's messages take turns, the person's first,
// each joined to the thread by its "message.created" event, and the thread
// counts them and was last active at its newest.
void seedGeneratedThreads(DemoStore &store, GeneratedThreads threads);

} // namespace quorell::fake::demo
