#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

// The proof-key steps of signing in to OpenRouter (RFC 7636, method S256):
// the secret verifier stays in memory and goes only to our backend's code
// exchange; OpenRouter sees its SHA-256 challenge alone.

// 32 bytes of the system's secure random source as base64url without
// padding: 43 characters of A-Z, a-z, 0-9, "-" and "_". Also the state of a
// sign-in. None when the random source fails: no weaker value stands in.
std::optional<QString> openRouterCodeVerifier();

// SHA-256 of the verifier's UTF-8 bytes as base64url without padding.
QString openRouterCodeChallenge(const QString &verifier);

// authorizeEndpoint (an absolute URL, from configuration) with exactly the
// query "callback_url" (apiBaseURL + "/provider-accounts/openrouter/oauth/callback"),
// "code_challenge", "code_challenge_method" ("S256"), "state" and
// "key_label", in that order, replacing any query it had. None when the
// endpoint is not an absolute URL.
std::optional<QUrl> openRouterAuthorizeURL(const QString &authorizeEndpoint, const QString &apiBaseURL,
    const QString &codeVerifier, const QString &state);

// The authorization code of a callback "quorell://provider-accounts/openrouter/oauth?state=…&code=…",
// compared exactly as written (scheme and host in their letter case, so the
// raw text, not a parsed URL). None unless the first "state" equals
// expectedState and the first "code" is not empty.
std::optional<QString> openRouterCallbackCode(const QString &callbackURL, const QString &expectedState);

// Whether a link handed to the app is addressed to the OpenRouter sign-in:
// scheme "quorell", host "provider-accounts", path "/openrouter/oauth",
// whatever its query. Such a link is never an app link.
bool isOpenRouterCallbackLink(const QUrl &link);

} // namespace quorell
