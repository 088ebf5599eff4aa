#pragma once

#include "tools/fakebackend/Reply.h"

#include <memory>

class QString;

namespace quorell::fake::demo {

// A JSON error body: {"detail": text}.
Reply detail(const QString &text, int status);
// The 404 of a wyrle the store does not hold.
Reply wyrleNotFound();

class DemoStore;

// The uid of the user whose unexpired ID token the request carries; empty
// when it carries none.
QString signedInUid(const DemoStore &store, const Request &request);

// The handler behind a check for a bearer token: an unexpired ID token that
// the store's identity service issued passes; a request without one gets 401,
// as the real backend answers.
Handler signedIn(const std::shared_ptr<const DemoStore> &store, Handler handler);

// The same for a list that is the demo user's alone (its activity, its
// proposals, its mentions): an account with a workspace of its own has
// nothing in it and gets `none`.
Handler signedInToTheDemo(const std::shared_ptr<const DemoStore> &store, Reply none, Handler handler);

} // namespace quorell::fake::demo
