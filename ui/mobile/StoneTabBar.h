#pragma once

#include "viewmodels/common/Binding.h"
#include "viewmodels/mobile/MobileRootTab.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QAbstractButton;

namespace quorell {

class StoneHairline;
class StoneTabBarItem;
class WaitingMark;

// The narrow layout's own tab bar: one plain item a tab, in the tabs' order,
// sharing the bar's width, each its symbol over its title in the accent
// colour when selected and the secondary text colour otherwise, on the
// selection colour under a hairline. Pressing the selected item calls
// onReselect; pressing another writes its tab into the selection. Its only
// mark is the waiting square on the activity item while a conversation
// waits for the person; it shows no counts.
class StoneTabBar final : public QWidget
{
    Q_OBJECT

public:
    using Tab = MobileRootTab;

    static constexpr int topSpace = 4;
    static constexpr int itemMinimumHeight = 44;

    StoneTabBar(Binding<Tab> selection, std::function<void(Tab tab)> onReselect, QWidget *parent = nullptr);

    bool isAnythingWaiting() const { return m_isAnythingWaiting; }
    void setAnythingWaiting(bool waiting);
    // The selection's owner changed it: the items are drawn again from it.
    void selectionChanged();

    QAbstractButton *item(Tab tab) const;
    // Over the activity item's symbol; hidden while nothing waits.
    WaitingMark *waitingMark() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void press(Tab tab);
    void refresh();

    Binding<Tab> m_selection;
    std::function<void(Tab tab)> m_onReselect;
    bool m_isAnythingWaiting = false;
    std::array<StoneTabBarItem *, 3> m_items{};
    StoneHairline *m_hairline;
};

} // namespace quorell
