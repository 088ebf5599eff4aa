#pragma once

#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"

#include <optional>

class QWidget;

namespace quorell {

// The page of one settings pane, given the request that named it (the usage
// and about panes open the part it names). Until the panes are built it is
// a placeholder named "SettingsPaneView" that carries "pane" (the raw value)
// and "request" (an optional WorkspaceTabType) as properties.
QWidget *makeSettingsPaneView(SettingsPane pane, const std::optional<WorkspaceTabType> &request);

} // namespace quorell
