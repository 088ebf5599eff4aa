#pragma once

#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <QtCore/QList>

#include <optional>

namespace quorell {

// The widest a tab may be so that tabs of these natural widths fill no more
// than `available`: the longest titles give way first, shorter ones stay
// whole. None when they fit as they are. Never below `floor`, where the bar
// scrolls instead.
std::optional<int> settingsTabWidthCap(const QList<int> &naturalWidths, int available, int floor);

// A tab bar whose tabs, when the bar is too narrow for all of them, are
// shortened from the longest title down (their text elided), so that every
// tab stays in sight and one click away.
class SettingsTabBar final : public QTabBar
{
    Q_OBJECT

public:
    explicit SettingsTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
};

// A tab widget over a SettingsTabBar.
class SettingsTabs final : public QTabWidget
{
    Q_OBJECT

public:
    explicit SettingsTabs(QWidget *parent = nullptr);
};

} // namespace quorell
