/*
 * Stacks three areas in one column and keeps the top and bottom ones in step with the sidebar's
 * model, while the thread list in the middle listens to the model itself. A choice in the top or
 * bottom area goes to the model through one shared callback, and the change signal that comes back
 * moves the highlight in both. The account name comes from the switcher instead, and has a
 * connection of its own.
 */
#include "ui/sidebar/ShellSidebar.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/design/StonePalette.h"
#include "ui/sidebar/ShellSidebarThreadList.h"
#include "ui/sidebar/SidebarPlaceAreas.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

ShellSidebar::ShellSidebar(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_deps(std::move(dependencies))
    , m_showingRelay(*this, {.shown = [this] { m_deps.model.shown(); }})
{
    setObjectName(QStringLiteral("ShellSidebar"));
    ShellSidebarModel &model = m_deps.model;
    const SidebarSelect select = [&model](const ShellSidebarItem &item, AnalyticsEntryPoint entryPoint) {
        model.setSidebarSelection(item, entryPoint);
    };
    WyrleSwitcher &switcher = model.switcher();
    m_top = new SidebarTopArea(switcher, select, this);
    m_threads = new ShellSidebarThreadList({.model = model, .search = model.search(), .clock = m_deps.clock}, this);
    m_bottom = new SidebarBottomArea(
        select, [&model](AnalyticsEntryPoint entryPoint) { model.openSettings(entryPoint); }, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_top);
    // The stretch of 1 gives the thread list the height that the other two areas leave over.
    column->addWidget(m_threads, 1);
    column->addWidget(m_bottom);

    connect(&model, &ShellSidebarModel::changed, this, [this](ShellSidebarModel::Field field) {
        if (field == ShellSidebarModel::Field::selection)
            showSelection();
        // hasUnreadActivity() is a plain callback with no signal connected here, so it is read
        // again at these two changes, together with the waiting mark.
        if (field == ShellSidebarModel::Field::rowInputs || field == ShellSidebarModel::Field::now)
            showBottomMarks();
    });
    connect(&switcher, &WyrleSwitcher::changed, this, [this, &switcher](WyrleSwitcher::Field field) {
        if (field == WyrleSwitcher::Field::inputs)
            m_bottom->setAccountName(switcher.accountName());
    });
    // The signals report later changes only, so the state of this moment is set by hand.
    showSelection();
    showBottomMarks();
    m_bottom->setAccountName(switcher.accountName());
}

ShellSidebar::~ShellSidebar() = default;

void ShellSidebar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::selection, *this));
}

void ShellSidebar::showSelection()
{
    const std::optional<ShellSidebarItem> selection = m_deps.model.sidebarSelection();
    m_top->setSelection(selection);
    m_bottom->setSelection(selection);
}

void ShellSidebar::showBottomMarks()
{
    m_bottom->setHasWaitingConversation(m_deps.model.hasWaitingConversation());
    m_bottom->setHasUnreadActivity(m_deps.hasUnreadActivity());
}

} // namespace quorell
