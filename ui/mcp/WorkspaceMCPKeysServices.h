#pragma once

#include "viewmodels/mcpservers/WorkspaceMCPManagementViewModel.h"

namespace quorell {

class AccessibilityAnnouncer;
class Clipboard;
class Clock;

namespace WorkspaceTimelineRendering {
class ConcealedCopier;
}

// What the workspace MCP keys page and the pages it pushes reach. The key
// service behind `model` outlives every page: work a page started (an
// access change, a revoke) may finish after the page has gone.
struct WorkspaceMCPKeysServices
{
    WorkspaceMCPManagementViewModel::Dependencies model;
    Clock &clock;
    AccessibilityAnnouncer &announcer;
    // A new key goes to the clipboard through it alone.
    WorkspaceTimelineRendering::ConcealedCopier &copier;
    // The server address, which is no secret.
    Clipboard &clipboard;
};

} // namespace quorell
