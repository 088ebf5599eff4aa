#pragma once

namespace quorell::fake::demo {

class DemoStore;

// Adds count threads to the store's first wyrle, after its seeded ones, for
// measuring the app on a large wyrle. Every run makes the same threads: the
// ids, titles and dates follow from each thread's number alone, and all are
// older than the seeded threads, which stay on top.
void seedGeneratedThreads(DemoStore &store, int count);

} // namespace quorell::fake::demo
