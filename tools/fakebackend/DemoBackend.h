#pragma once

namespace quorell::fake {

class FakeBackend;

// Scripts the backend with a small signed-in workspace kept in memory: the
// user, two wyrles with a few threads (seeded from fixtures/demo), the
// workspace bootstrap, and thread creation, which changes what later reads
// return. The routes of each area (demo/*Routes) share one demo::DemoStore.
// Any bearer token is accepted; requests without one get 401. Only for local
// runs of the app.
void serveDemo(FakeBackend &backend);

} // namespace quorell::fake
