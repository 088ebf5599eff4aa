#pragma once

#include "tools/fakebackend/Reply.h"

class QString;

namespace quorell::fake::demo {

// A JSON error body: {"detail": text}.
Reply detail(const QString &text, int status);

// The handler behind a check for a bearer token: any token passes, a request
// without one gets 401, as the real backend answers.
Handler signedIn(Handler handler);

} // namespace quorell::fake::demo
