#include "ui/settings/SettingsTabBar.h"

#include "ui/settings/SettingsTabBarAccessible.h"

#include <algorithm>

namespace quorell {

std::optional<int> settingsTabWidthCap(const QList<int> &naturalWidths, int available, int floor)
{
    QList<int> widths = naturalWidths;
    std::sort(widths.begin(), widths.end());
    int total = 0;
    for (const int width : widths)
        total += width;
    if (total <= available)
        return std::nullopt;
    // Lower the cap over the tabs from the widest down until the rest, held
    // at the cap, fill what is left.
    int below = total;
    for (qsizetype capped = 1; capped <= widths.size(); ++capped) {
        below -= widths[widths.size() - capped];
        const qsizetype index = widths.size() - capped - 1;
        const int cap = int((available - below) / capped);
        if (index < 0 || cap >= widths[index])
            return std::max(cap, floor);
    }
    return floor;
}

SettingsTabBar::SettingsTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    installSettingsTabBarAccessible(*this);
    // Once the bar reads as its own interface, which naming makes. The list
    // is named for what it holds; each tab reads its own title.
    setAccessibleName(QStringLiteral("Settings"));
}

QSize SettingsTabBar::tabSizeHint(int index) const
{
    QSize natural = QTabBar::tabSizeHint(index);
    QList<int> widths;
    widths.reserve(count());
    for (int i = 0; i < count(); ++i)
        widths.append(QTabBar::tabSizeHint(i).width());
    // No tab is cut below the shortest title's own width. (The minimum tab
    // size is no floor: it is measured through this very function.)
    const int floor = widths.isEmpty() ? 0 : *std::min_element(widths.cbegin(), widths.cend());
    if (const std::optional<int> cap = settingsTabWidthCap(widths, width(), floor))
        natural.setWidth(std::min(natural.width(), *cap));
    return natural;
}

SettingsTabs::SettingsTabs(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBar(new SettingsTabBar(this));
}

} // namespace quorell
