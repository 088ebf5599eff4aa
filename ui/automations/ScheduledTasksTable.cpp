/*
 * A table view that turns clicks, keys and menu choices into calls on the page's
 * ScheduledTasksModel, while a ScheduledTasksTableModel supplies the rows. It changes no
 * automation itself: it translates a row into a task id and passes that on. The handlers given to
 * the cell delegate and to the row menu hold the page's model through a QPointer and do nothing
 * once it is gone.
 */
#include "ui/automations/ScheduledTasksTable.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/automations/AutomationCellDelegate.h"
#include "ui/design/StoneTable.h"
#include "viewmodels/automations/ScheduledTasksModel.h"
#include "viewmodels/automations/ScheduledTasksTableModel.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

namespace quorell {

ScheduledTasksTable::ScheduledTasksTable(ScheduledTasksModel &page, const Clock &clock, QWidget *parent)
    : QTableView(parent)
    , m_page(page)
    , m_model(new ScheduledTasksTableModel(page, clock, QTimeZone::systemTimeZone(), QLocale(), this))
{
    setObjectName(QStringLiteral("automations-table"));
    setAccessibleName(QStringLiteral("Automations"));
    setModel(m_model);
    const QPointer<ScheduledTasksModel> owner(&page);
    setItemDelegate(new AutomationCellDelegate({
                                                   .setActive =
                                                       [owner](const QString &taskId, bool isOn) {
                                                           if (owner)
                                                               owner->setActive(taskId, isOn);
                                                       },
                                                   .act =
                                                       [owner](const QString &taskId, bool paused) {
                                                           if (!owner)
                                                               return;
                                                           // The action cell has two meanings: a paused
                                                           // automation is re-authorized, any other one opens
                                                           // its detail.
                                                           if (paused)
                                                               owner->reauthorize(taskId);
                                                           else
                                                               owner->openDetail(taskId);
                                                       },
                                               },
        this));
    shapeAsStoneTable(*this);
    // Without tracking, the view gets mouse moves only while a button is held down.
    setMouseTracking(true);

    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setMinimumSectionSize(40);
    // The three text columns share what the fixed ones leave. With these five columns in a
    // viewport 700 wide, 700 − 50 − 110 = 540 remains, so each gets 180.
    for (const int column : {ScheduledTasksTableModel::nameColumn, ScheduledTasksTableModel::runsColumn,
             ScheduledTasksTableModel::nextRunColumn})
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    header->setSectionResizeMode(ScheduledTasksTableModel::switchColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(ScheduledTasksTableModel::actionColumn, QHeaderView::Fixed);
    // Fixed stops dragging by the user but not resizeSection(), so these calls set the final
    // widths.
    header->resizeSection(ScheduledTasksTableModel::switchColumn, switchColumnWidth);
    header->resizeSection(ScheduledTasksTableModel::actionColumn, actionColumnWidth);

    // Has to follow setModel(), which gives the view a new selection model; a connection made
    // earlier would watch the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = selectionModel()->selectedRows();
        // A reload that drops the selected row keeps the id, as a person's selection would.
        if (!rows.isEmpty())
            m_page.select(m_model->taskIdAt(rows.first().row()));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_page.openDetail(m_model->taskIdAt(index.row()));
    });
    // For a scroll area this position is in viewport coordinates, which is what indexAt() expects
    // and why the popup is mapped from the viewport, not from the table.
    connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu *menu = rowMenu(clickedIds(indexAt(at)), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (menu->isEmpty()) {
            // A menu that was never shown never closes, so WA_DeleteOnClose would not free it;
            // this does.
            menu->deleteLater();
            return;
        }
        menu->popup(viewport()->mapToGlobal(at));
    });
}

// A click below the last row has no valid index and yields an empty list, which leads to an empty
// menu.
QStringList ScheduledTasksTable::clickedIds(const QModelIndex &at) const
{
    return at.isValid() ? QStringList{m_model->taskIdAt(at.row())} : QStringList();
}

QMenu *ScheduledTasksTable::rowMenu(const QStringList &taskIds, QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("automation-row-menu"));
    // The model picks the automation for the ids; if it finds none, the menu comes back without
    // actions.
    const std::optional<ScheduledTask> task = m_page.task(taskIds);
    if (!task)
        return menu;
    const QPointer<ScheduledTasksModel> owner(&m_page);
    // The handlers keep the id, not a row number, so they still mean the same automation if rows
    // move while the menu is open.
    const QString taskId = task->id;
    connect(menu->addAction(QStringLiteral("Details…")), &QAction::triggered, menu, [owner, taskId] {
        if (owner)
            owner->openDetail(taskId);
    });
    QAction *remove = menu->addAction(QStringLiteral("Delete…"));
    remove->setObjectName(QStringLiteral("automation-delete"));
    // Read once as the menu is built; a change that starts while it is open does not grey the
    // entry out.
    remove->setEnabled(!m_page.isChanging(taskId));
    connect(remove, &QAction::triggered, menu, [owner, taskId] {
        if (owner)
            owner->beginDelete(taskId, AnalyticsEntryPoint::inlineContent);
    });
    return menu;
}

// Keys handled here are accepted even when nothing is selected, so Return does not travel on to a
// surrounding dialog. The rest, arrow keys included, keep the table's usual behaviour.
void ScheduledTasksTable::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Delete)) {
        m_page.deleteSelection();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (!rows.isEmpty())
            m_page.openDetail(m_model->taskIdAt(rows.first().row()));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace quorell
