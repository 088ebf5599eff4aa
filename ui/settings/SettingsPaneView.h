#pragma once

#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

// The panes that are built, each made anew for every stack it roots; a
// pane without a builder is still its placeholder.
struct SettingsPaneBuilders
{
    std::function<QWidget *()> aiConnections;
    std::function<QWidget *()> connectedApps;
};

// The page of one settings pane, given the request that named it (the usage
// and about panes open the part it names) and the line it shows under its
// heading, in plain text ("SettingsPaneNotice"), if any. Until the panes are
// built it is a placeholder named "SettingsPaneView" that carries "pane"
// (the raw value) and "request" (an optional WorkspaceTabType) as properties.
QWidget *makeSettingsPaneView(SettingsPane pane, const std::optional<WorkspaceTabType> &request,
                              const std::optional<QString> &notice, const QWidget *context,
                              const SettingsPaneBuilders &builders = {});

} // namespace quorell
