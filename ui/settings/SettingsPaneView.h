#pragma once

#include "base/ref/Required.h"
#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"

#include <QtCore/QString>

#include <optional>

class QWidget;

namespace quorell {

// What a pane's page is made with: the request that opened it, kept only
// when it names this same pane (the usage and about panes read it), and the
// line it shows under its heading, in plain text, if any.
struct SettingsPaneArguments
{
    std::optional<WorkspaceTabType> request;
    std::optional<QString> notice;
};

// Makes a pane's page anew for every stack it roots.
using SettingsPaneBuilder = Required<QWidget *(const SettingsPaneArguments &)>;

// A builder per pane of the catalogue, every one required.
struct SettingsPaneBuilders
{
    SettingsPaneBuilder aiConnections;
    SettingsPaneBuilder connectedApps;
    SettingsPaneBuilder learning;
    SettingsPaneBuilder usage;
    SettingsPaneBuilder thisMac;
    SettingsPaneBuilder appearance;
    SettingsPaneBuilder notifications;
    SettingsPaneBuilder account;
    SettingsPaneBuilder about;

    const SettingsPaneBuilder &operator[](SettingsPane pane) const;
};

} // namespace quorell
