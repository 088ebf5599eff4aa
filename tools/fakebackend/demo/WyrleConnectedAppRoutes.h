#pragma once

#include <QtCore/QJsonArray>

#include <functional>
#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The apps each wyrle binds, over the person's connected-app accounts as
// accounts gives them now: the list with every account to choose from and
// the member counts, a bind or change (the account, its access and what it
// may reach, refused when the binding moved since the sender saw it) and an
// unbind. Studio starts with its Notion pages, Personal with GitHub and two
// of its repositories.
void serveWyrleConnectedAppRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    std::function<QJsonArray()> accounts);

} // namespace quorell::fake::demo
