#pragma once

#include "models/timeline/SystemStatusCardViewModel.h"
#include "ui/design/StonePalette.h"

#include <QtCore/QString>

namespace quorell {

// What a local status row draws of its status: the symbol of its state, and
// the colour and badge word of its kind. A warning is drawn in the same
// neutral colour as a preview.
QString systemStatusSymbol(SystemStatusDisplayState state);
StoneColor systemStatusInk(SystemStatusSemanticStatus status);
QString systemStatusBadgeWord(SystemStatusSemanticStatus status);

// The row's accessibility hint. A status that could be dismissed but is
// shown without a dismiss handler never speaks of a dismiss action.
QString systemStatusAccessibilityHint(const SystemStatusCardViewModel &status, bool hasDismissHandler);

} // namespace quorell
