#pragma once

namespace quorell {

class SettingsTabBar;

// The Settings tab bar as a screen reader sees it: a page tab list whose
// tabs are named by their titles, the current one selected (Qt 6.4 marks
// it focused, wherever the focus is, and never selected) and focused only
// while the bar has the focus, each with the press action that opens it.
// Installs the factory (once per process) and tells the bar's changes of
// the current tab as the selection's.
void installSettingsTabBarAccessible(SettingsTabBar &bar);

} // namespace quorell
