#pragma once

class QString;
class QUrl;

namespace quorell {

// Whether this computer may send a request, with the caller's key, to a
// model or agent server at url: https to any host, plain http only to this
// computer and to private networks ("localhost", "::1", names ending in
// ".localhost", ".local" or ".ts.net", IPv6 unique local addresses
// fc00::/7, and IPv4 in 10.0.0.0/8, 100.64.0.0/10, 127.0.0.0/8,
// 172.16.0.0/12 or 192.168.0.0/16). Anything else, a URL without scheme or
// host among it, is refused. The host judged is the one the URL reports,
// which is the one the request connects to; an IPv4 host counts only as four
// plain decimal numbers ("10.0.0.1", never "010.0.0.1" or "10.0..0.1").
bool isAllowedEndpointURL(const QUrl &url);

// The same judgement of a URL as a call wrote it, parsed strictly. A
// numeric host written in any other form than four plain decimal numbers is
// refused too: QUrl reads "010.0.0.1" as 8.0.0.1 and "127.1" as 127.0.0.1,
// and other readers take such a spelling for yet another address, so what
// the text seems to name is not where the request would go.
bool isAllowedEndpointURL(const QString &urlText);

} // namespace quorell
