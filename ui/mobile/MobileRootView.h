#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/mobile/MobileRootModel.h"

#include <QtWidgets/QWidget>

#include <functional>

class QStackedWidget;

namespace quorell {

class StoneTabBar;

// The top of the narrow layout: the selected tab's root over the layout's
// own tab bar. It makes its model as its child, hands each tab's root its
// inputs (the counts of taps, whether it is shown, the live activity) as
// they change, and tells the model when it comes on screen. Main thread
// only.
class MobileRootView final : public QWidget
{
    Q_OBJECT

public:
    using Tab = MobileRootTab;

    // The least width its tabs are laid out in.
    static constexpr int minimumWidth = 360;

    // A tab's root, made once in the parent given.
    using MakeTabRoot = std::function<QWidget *(QWidget *parent)>;
    // Each root that is the tab's own view (MobileChatsRootView,
    // MobileActivityRootView, MobileOnMeView) is handed its inputs; any
    // other widget stands as a placeholder.
    struct TabRoots
    {
        MakeTabRoot chats;
        MakeTabRoot activity;
        MakeTabRoot onMe;
    };

    MobileRootView(MobileRootModel::Dependencies dependencies, const TabRoots &roots, QWidget *parent = nullptr);

    MobileRootModel &model() const { return *m_model; }
    StoneTabBar *tabBar() const { return m_tabBar; }
    // The root of each tab; only the selected one is shown.
    QWidget *tabRoot(Tab tab) const;
    QStackedWidget *pages() const { return m_pages; }

private:
    void showSelectedTab();
    void handOutInputs();
    // Titles the window as the selected tab's root is titled, while shown.
    void titleWindow();

    MobileRootModel *m_model;
    QStackedWidget *m_pages;
    StoneTabBar *m_tabBar;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
