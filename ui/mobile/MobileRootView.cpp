#include "ui/mobile/MobileRootView.h"

#include "ui/mobile/MobileChatsRootView.h"
#include "ui/mobile/StoneTabBar.h"

#include <QtCore/QVariant>
#include <QtGui/QShowEvent>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// A tab root still to be built, named for it.
QWidget *mobileRootPlaceholder(const char *viewName, QWidget *parent)
{
    auto *placeholder = new QWidget(parent);
    placeholder->setObjectName(QLatin1StringView(viewName));
    return placeholder;
}

} // namespace

MobileRootView::MobileRootView(MobileRootModel::Dependencies dependencies, MakeChatsRoot makeChatsRoot,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new MobileRootModel(std::move(dependencies), this))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("MobileRootView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // In the tabs' order, so that a tab's index is its page's.
    m_pages->addWidget(makeChatsRoot(m_pages));
    m_pages->addWidget(mobileRootPlaceholder("MobileActivityRootView", m_pages));
    m_pages->addWidget(mobileRootPlaceholder("MobileOnMeView", m_pages));
    column->addWidget(m_pages, 1);
    MobileRootModel &model = *m_model;
    m_tabBar = new StoneTabBar({.get = [&model] { return model.selectedTab(); },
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
        handOutInputs();
    });
    showSelectedTab();
    handOutInputs();
}

QWidget *MobileRootView::tabRoot(Tab tab) const
{
    return m_pages->widget(static_cast<int>(tab));
}

void MobileRootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->shown();
}

void MobileRootView::showSelectedTab()
{
    m_pages->setCurrentIndex(static_cast<int>(m_model->selectedTab()));
    m_tabBar->selectionChanged();
}

void MobileRootView::handOutInputs()
{
    const MobileRootModel &model = *m_model;
    if (auto *chats = qobject_cast<MobileChatsRootView *>(tabRoot(Tab::wyrle))) {
        chats->setRunningActivity(model.runningActivity());
        chats->setSelected(model.selectedTab() == Tab::wyrle);
        chats->setRootTaps(model.rootTaps(Tab::wyrle));
        chats->setTabBarSelections(model.tabBarSelections(Tab::wyrle));
    }
    QWidget *activity = tabRoot(Tab::activity);
    activity->setProperty("isActive", model.selectedTab() == Tab::activity);
    activity->setProperty("rootTaps", model.rootTaps(Tab::activity));
    activity->setProperty("tabBarSelections", model.tabBarSelections(Tab::activity));
    QWidget *onMe = tabRoot(Tab::onMe);
    onMe->setProperty("rootTaps", model.rootTaps(Tab::onMe));
    onMe->setProperty("tabBarSelections", model.tabBarSelections(Tab::onMe));
}

} // namespace quorell
