#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class IdentityStore;

// The identity service's REST API over the store, under "/v1": e-mail
// sign-up and sign-in, password-reset mail, profile update, sign-in with a
// provider's tokens ("accounts:signInWithIdp" with a "postBody") and the
// refresh-token exchange ("token"). Every call needs a non-empty "key" query
// item; refusals are {"error": {"code": 400, "message": "EMAIL_EXISTS"}}.
void serveIdentityRoutes(FakeBackend &backend, const std::shared_ptr<IdentityStore> &store);

} // namespace quorell::fake::demo
