#pragma once

#include <QtCore/QString>

namespace quorell {

struct MCPServer;

// The ink of a server's status, which the views turn into a palette colour.
enum class MCPServerStatusTone { tertiary, error, secondary };

// "Connected", "Can't connect", "Checking", or any other status capitalised
// word by word.
QString mcpServerStatusLabel(const MCPServer &server);
MCPServerStatusTone mcpServerStatusTone(const MCPServer &server);
// "1 tool", else the count and " tools"; a server never checked has 0.
QString mcpServerToolCountText(const MCPServer &server);

} // namespace quorell
