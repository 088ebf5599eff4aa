#pragma once

#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"

#include <QtCore/QString>

#include <functional>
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

// Makes a pane's page anew for every stack it roots; nullptr, or no builder
// at all, leaves the pane its placeholder.
using SettingsPaneBuilder = std::function<QWidget *(const SettingsPaneArguments &)>;

// A builder per pane of the catalogue.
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

// The page of one settings pane, given the request that named it and the
// line under its heading ("SettingsPaneNotice"). A pane its builder does not
// make is a placeholder named "SettingsPaneView" that carries "pane" (the
// raw value) and "request" (an optional WorkspaceTabType) as properties.
QWidget *makeSettingsPaneView(SettingsPane pane, const std::optional<WorkspaceTabType> &request,
                              const std::optional<QString> &notice, const QWidget *context,
                              const SettingsPaneBuilders &builders = {});

} // namespace quorell
