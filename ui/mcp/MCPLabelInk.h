#pragma once

#include "ui/design/StonePalette.h"
#include "viewmodels/mcp/MCPServerTexts.h"

class QLabel;

namespace quorell {

// Inks the label's text in a stone colour that follows the appearance; a
// later call changes the ink.
void setMCPLabelInk(QLabel &label, StoneColor ink);
// The colour of a server's status.
StoneColor mcpStatusInk(MCPServerStatusTone tone);

} // namespace quorell
