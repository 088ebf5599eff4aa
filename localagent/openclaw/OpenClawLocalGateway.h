#pragma once

#include <QtCore/QUrl>

namespace quorell {

// Whether the gateway runs on this computer: a plain "ws" URL to
// "localhost", "127.0.0.1" or "::1", in any letter case, whatever its port,
// path, query or user. A "wss" URL never counts. Such a gateway may use the
// credential of the local OpenClaw configuration; any other needs one sent
// with the tool call.
bool isLocalOpenClawGatewayURL(const QUrl &url);

} // namespace quorell
