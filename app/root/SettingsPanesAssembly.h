#pragma once

#include "models/navigation/SettingsPane.h"

#include <QtCore/QString>

#include <optional>

class QWidget;

namespace quorell {

struct RootChat;
struct RootPlatform;
struct RootSession;
struct SettingsPaneArguments;

// What the settings panes are made over: the app's platform, the session and
// the chats of whoever is signed in.
struct SettingsPanesServices
{
    RootPlatform &platform;
    RootSession &session;
    RootChat &chats;
};

// Each maker builds the panes of its own feature, and none for any other:
// the root hands each pane to the maker of its feature.
// This computer, appearance, notifications and about.
QWidget *makeAppSettingsPane(SettingsPane pane, const SettingsPaneArguments &arguments,
    const SettingsPanesServices &services);
// The This Computer pane with the line under its heading, if any; also what
// the main window's local files pages show.
QWidget *makeThisMacSettingsPane(const std::optional<QString> &notice, const SettingsPanesServices &services);
// The account and learning panes.
QWidget *makeAccountSettingsPane(SettingsPane pane, const SettingsPaneArguments &arguments,
    const SettingsPanesServices &services);
// The usage and budgets pane.
QWidget *makeUsageSettingsPane(SettingsPane pane, const SettingsPaneArguments &arguments,
    const SettingsPanesServices &services);

} // namespace quorell
