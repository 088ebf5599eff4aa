#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

class SymmetricKey;

// The link recipients open: the viewer address the backend gave, with the
// fragment "<share id in lower case>.<grant secret>.<share key>", both secrets
// in base64url without padding (43 characters each). The fragment never
// reaches a server, so the key travels nowhere else.
//
// The address is judged on its raw text (QUrl lowercases scheme and host):
// its scheme must be exactly "https", or exactly "http" on the host
// "localhost" or "127.0.0.1"; it must have a host, and no query (an empty one
// included) and no fragment. None when it is refused or does not parse.
std::optional<QUrl> externalShareLink(const QString &viewerUrl, const QString &shareId, const SymmetricKey &grantSecret,
    const SymmetricKey &shareKey);

} // namespace quorell
