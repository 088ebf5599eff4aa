#pragma once

#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"

#include <QtCore/QString>

#include <optional>

class QWidget;

namespace quorell {

// The page of one settings pane, given the request that named it (the usage
// and about panes open the part it names) and the line it shows under its
// heading, in plain text ("SettingsPaneNotice"), if any. Until the panes are
// built it is a placeholder named "SettingsPaneView" that carries "pane"
// (the raw value) and "request" (an optional WorkspaceTabType) as properties.
QWidget *makeSettingsPaneView(SettingsPane pane, const std::optional<WorkspaceTabType> &request,
                              const std::optional<QString> &notice, const QWidget *context);

} // namespace quorell
