/*
 * Keeps one page per tab in a stack above the tab bar and leaves the choice of page to
 * MobileRootModel. Presses on the bar go to the model; its changed signal comes back to switch the
 * page, update the waiting mark and hand the roots their inputs. The window's title follows the
 * current page when tabs switch, when a page is retitled and when the view is shown.
 */
#include "ui/mobile/MobileRootView.h"

#include "ui/mobile/MobileActivityRootView.h"
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/mobile/MobileOnMeView.h"
#include "ui/mobile/StoneTabBar.h"
#include "viewmodels/shell/WindowTitle.h"

#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

MobileRootView::MobileRootView(MobileRootModel::Dependencies dependencies, const TabRoots &roots, QWidget *parent)
    : QWidget(parent)
    , m_model(new MobileRootModel(std::move(dependencies), this))
    , m_pages(new QStackedWidget(this))
    , m_showingRelay(*this, {.shown = [this] {
        // titleWindow does nothing while the view is hidden, so a title passed over until now is
        // applied here.
        titleWindow();
        m_model->shown();
    }})
{
    setObjectName(QStringLiteral("MobileRootView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // In the tabs' order, so that a tab's index is its page's.
    m_pages->addWidget(roots.chats(m_pages));
    m_pages->addWidget(roots.activity(m_pages));
    m_pages->addWidget(roots.onMe(m_pages));
    // Hidden pages are connected too, but titleWindow reads the current page, so their changes
    // merely apply its title again.
    for (int tab = 0; tab < m_pages->count(); ++tab)
        connect(m_pages->widget(tab), &QWidget::windowTitleChanged, this, &MobileRootView::titleWindow);
    column->addWidget(m_pages, 1);
    MobileRootModel &model = *m_model;
    m_tabBar = new StoneTabBar(
        {.get = [&model] { return model.selectedTab(); },
            .set = [&model](const Tab &tab) { model.selectFromTabBar(tab); }},
        [&model](Tab tab) { model.reselect(tab); }, this);
    column->addWidget(m_tabBar);

    connect(m_model, &MobileRootModel::changed, this, [this](MobileRootModel::Field field) {
        switch (field) {
        case MobileRootModel::Field::selectedTab:
            showSelectedTab();
            break;
        case MobileRootModel::Field::runningActivity:
            m_tabBar->setAnythingWaiting(m_model->isAnythingWaiting());
            break;
        case MobileRootModel::Field::rootTaps:
        case MobileRootModel::Field::tabBarSelections:
            break;
        }
        // Runs after a change of whichever field, so the two count fields need no work of their
        // own in the switch.
        handOutInputs();
    });
    // The signal reports changes only, so the starting state is pushed once by hand.
    showSelectedTab();
    handOutInputs();
}

QWidget *MobileRootView::tabRoot(Tab tab) const
{
    // The enum value is the page index, so reordering the tabs means reordering the addWidget
    // calls in the constructor as well.
    return m_pages->widget(static_cast<int>(tab));
}

void MobileRootView::showSelectedTab()
{
    m_pages->setCurrentIndex(static_cast<int>(m_model->selectedTab()));
    m_tabBar->selectionChanged();
    // Must follow the page switch, because it reads the stack's current widget.
    titleWindow();
}

void MobileRootView::titleWindow()
{
    // A hidden view must not retitle a window that is showing something else.
    if (!isVisible())
        return;
    const QString title = m_pages->currentWidget()->windowTitle();
    window()->setWindowTitle(title.isEmpty() ? appWindowTitle() : title);
}

void MobileRootView::handOutInputs()
{
    const MobileRootModel &model = *m_model;
    // The cast gives null for a placeholder widget, which then simply gets no inputs.
    if (auto *chats = qobject_cast<MobileChatsRootView *>(tabRoot(Tab::wyrle))) {
        chats->setRunningActivity(model.runningActivity());
        chats->setSelected(model.selectedTab() == Tab::wyrle);
        chats->setRootTaps(model.rootTaps(Tab::wyrle));
        chats->setTabBarSelections(model.tabBarSelections(Tab::wyrle));
    }
    if (auto *activity = qobject_cast<MobileActivityRootView *>(tabRoot(Tab::activity))) {
        activity->setActive(model.selectedTab() == Tab::activity);
        activity->setRootTaps(model.rootTaps(Tab::activity));
        activity->setTabBarSelections(model.tabBarSelections(Tab::activity));
    }
    if (auto *onMe = qobject_cast<MobileOnMeView *>(tabRoot(Tab::onMe))) {
        onMe->setRootTaps(model.rootTaps(Tab::onMe));
        onMe->setTabBarSelections(model.tabBarSelections(Tab::onMe));
    }
}

} // namespace quorell
