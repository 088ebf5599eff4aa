/*
 * Shows the Activity page with usage settings pages stacked over it, under a header with Back and
 * a title. The model's navigation path is the one source of what is shown: Back only shortens that
 * path, the model reports the change, and syncStack() then makes the pages, the header and the
 * window title agree with it. The tab's inputs are passed straight on to the model.
 */
#include "ui/mobile/MobileActivityRootView.h"

#include "ui/activity/ActivityView.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

MobileActivityRootView::MobileActivityRootView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_deps(std::move(dependencies))
    , m_model(new MobileActivityRootModel(m_deps.model, this))
    , m_back(new QToolButton(this))
    , m_title(new QLabel(this))
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("MobileActivityRootView"));

    // One action serves both the button and the platform's Back shortcut. It is added to this view
    // because its shortcut context covers the widgets the action belongs to and their children, so
    // the keys work only while focus is inside this tab.
    auto *backAction = new QAction(tr("Back"), this);
    backAction->setShortcut(QKeySequence::Back);
    backAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(backAction);
    connect(backAction, &QAction::triggered, m_model, [model = m_model] {
        QList<MobilePersonalDestination> path = model->navPath();
        // At the root there is nothing to leave, and removeLast() must not be called on an empty
        // list. With two destinations on the path, Back leaves one.
        if (path.isEmpty())
            return;
        path.removeLast();
        model->setNavPath(std::move(path));
    });
    m_back->setObjectName(QStringLiteral("mobile-activity-back"));
    m_back->setDefaultAction(backAction);
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back->setAutoRaise(true);
    // The icon is drawn in a fixed colour, so it has to be made again for another scheme. The
    // button takes it from its default action.
    followColorScheme(*m_back, [backAction](ColorScheme scheme) {
        backAction->setIcon(symbolIcon(u"chevron.left", stoneColor(StoneColor::text, scheme)));
    });

    m_title->setObjectName(QStringLiteral("mobile-activity-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(appHeadline(this));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Keeps the header one height whether Back shows or not.
    m_title->setMinimumHeight(m_back->sizeHint().height());

    MobileActivityRootModel *const model = m_model;
    // m_activity has no value before this line, so the change handler and the first syncStack()
    // must come later. The current visibility is passed in because the signal reports only changes
    // after this.
    m_activity = m_deps.makeActivityPage(
        [model](const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint) {
            model->openTab(type, entryPoint);
        },
        model->isExplicitlyVisible(), m_stack);
    m_stack->addWidget(m_activity);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 8, 4);
    header->setSpacing(6);
    header->addWidget(m_back);
    header->addWidget(m_title, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_stack, 1);

    connect(m_model, &MobileActivityRootModel::changed, this, [this](MobileActivityRootModel::Field field) {
        switch (field) {
        case MobileActivityRootModel::Field::navPath:
            syncStack();
            break;
        case MobileActivityRootModel::Field::explicitlyVisible:
            m_activity->setExplicitlyVisible(m_model->isExplicitlyVisible());
            break;
        }
    });
    // Brings up pages for a path the model may already hold, and sets the header's first state.
    syncStack();
}

QWidget *MobileActivityRootView::topPage() const
{
    return m_stack->currentWidget();
}

void MobileActivityRootView::setActive(bool active)
{
    m_model->setActive(active);
}
void MobileActivityRootView::setRootTaps(int taps)
{
    m_model->setRootTaps(taps);
}
void MobileActivityRootView::setTabBarSelections(int selections)
{
    m_model->setTabBarSelections(selections);
}

// Compares depths only. From one pushed page to an empty path, that page is deleted, the Activity
// page becomes current and Back is hidden; from none to two, two pages are made and the last is
// shown. Deleting a page also takes it out of the stacked widget, so no separate removal is
// needed.
void MobileActivityRootView::syncStack()
{
    const QList<MobilePersonalDestination> &path = m_model->navPath();
    // Only the usage settings are pushed, so a page is kept while its depth is.
    while (m_pushed.size() > path.size())
        delete m_pushed.takeLast();
    while (m_pushed.size() < path.size()) {
        QWidget *page = m_deps.makeUsageSettings(m_stack);
        m_stack->addWidget(page);
        m_pushed.append(page);
    }
    m_stack->setCurrentWidget(m_pushed.isEmpty() ? static_cast<QWidget *>(m_activity) : m_pushed.last());
    const bool atRoot = m_pushed.isEmpty();
    m_back->setVisible(!atRoot);
    m_title->setText(atRoot ? MobileActivityRootModel::navigationTitle() : m_pushed.last()->windowTitle());
    // The window's title while the tab shows (MobileRootView titles it).
    setWindowTitle(m_title->text());
}

} // namespace quorell
