#pragma once

#include "models/navigation/SettingsPane.h"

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

// Each maker builds the panes of its own feature and nullptr for any other,
// which then stays its placeholder.
// This computer, appearance, notifications and about.
QWidget *makeAppSettingsPane(SettingsPane pane, const SettingsPaneArguments &arguments,
                             const SettingsPanesServices &services);
// The account and learning panes.
QWidget *makeAccountSettingsPane(SettingsPane pane, const SettingsPaneArguments &arguments,
                                 const SettingsPanesServices &services);
// The usage and budgets pane.
QWidget *makeUsageSettingsPane(SettingsPane pane, const SettingsPaneArguments &arguments,
                               const SettingsPanesServices &services);

} // namespace quorell
