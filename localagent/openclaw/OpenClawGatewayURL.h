#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

// The gateway address of an OpenClaw operation request: "wss" to any host,
// or "ws" only to this computer ("localhost", "127.0.0.1", "::1"), with a
// host and no user, password, query or fragment; nothing otherwise.
std::optional<QUrl> validatedGatewayURL(const QString &text);

// A "ws" address of this computer, which may be used without a credential.
bool isLoopbackWebSocketURL(const QUrl &url);

} // namespace quorell
