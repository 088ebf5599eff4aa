#pragma once

class QUrl;

namespace quorell::net {

// Whether credentials (a bearer token, a key, a password) may travel to url:
// over https, or over plain http only to this machine's loopback.
bool maySendCredentials(const QUrl &url);
// Whether url is a bare origin (scheme, host and port; no user information,
// query, fragment or path but "/") that credentials may travel to.
bool isCredentialOrigin(const QUrl &url);

} // namespace quorell::net
