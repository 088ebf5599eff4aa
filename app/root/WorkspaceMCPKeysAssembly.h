#pragma once

#include "ui/mcp/WorkspaceMCPKeysServices.h"

class QWidget;

namespace quorell {

class AppState;
struct RootPlatform;
struct RootSession;

// The keys pages' services as the root holds them: the session's key
// service and key questions, the app's selected wyrle, the root's clock,
// announcer, clipboard and concealed copier.
WorkspaceMCPKeysServices workspaceMCPKeysServices(RootPlatform &platform, RootSession &session, AppState &appState);

// The workspace MCP keys page of every wyrle, or of the one given.
QWidget *makeWorkspaceMCPKeysPage(const WorkspaceMCPKeysServices &services, std::optional<QString> wyrleId = {});

} // namespace quorell
