#include "ui/mobile/MobileChatsRootView.h"

#include "ui/shell/PresentedDialog.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

MobileChatsRootView::MobileChatsRootView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_deps(std::move(dependencies))
    , m_model(new MobileChatsRootModel(m_deps.model, this))
    , m_back(new QToolButton(this))
    , m_switcherButton(new QToolButton(this))
    , m_switcherTitle(new QLabel(m_switcherButton))
    , m_switcherActivity(new QLabel(m_switcherButton))
    , m_newThread(new QToolButton(this))
    , m_wyrleSettings(new QToolButton(this))
    , m_search(new QLineEdit(this))
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("MobileChatsRootView"));
}

MobileChatsRootView::~MobileChatsRootView() = default;

void MobileChatsRootView::setRunningActivity(QHash<QString, ConversationActivity> activity)
{
    m_model->setRunningActivity(std::move(activity));
}
void MobileChatsRootView::setSelected(bool selected) { m_model->setSelected(selected); }
void MobileChatsRootView::setRootTaps(int taps) { m_model->setRootTaps(taps); }
void MobileChatsRootView::setTabBarSelections(int selections) { m_model->setTabBarSelections(selections); }

QWidget *MobileChatsRootView::topPage() const { return m_stack->currentWidget(); }

void MobileChatsRootView::showEvent(QShowEvent *event) { QWidget::showEvent(event); }
void MobileChatsRootView::hideEvent(QHideEvent *event) { QWidget::hideEvent(event); }

void MobileChatsRootView::syncStack() {}
void MobileChatsRootView::syncHeader() {}
void MobileChatsRootView::syncSheets() {}
QWidget *MobileChatsRootView::makeRoot() { return overviewRoot(); }
QWidget *MobileChatsRootView::destination(const MobileChatsStackPage &) { return new QWidget; }

} // namespace quorell
