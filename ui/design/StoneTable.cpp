/*
 * Applies one fixed set of view, row and header settings to a table the caller owns, without
 * touching its model.
 */
#include "ui/design/StoneTable.h"

#include "ui/design/StoneRoles.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

namespace quorell {

void shapeAsStoneTable(QTableView &table)
{
    table.setTabKeyNavigation(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setAlternatingRowColors(false);
    table.setShowGrid(false);
    table.setWordWrap(false);
    table.setFrameShape(QFrame::NoFrame);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setContextMenuPolicy(Qt::CustomContextMenu);
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(34);
    setStoneRole(table, QPalette::Base, StoneColor::background);
    // The two header settings go to the header installed at this moment, so one put in later with
    // setHorizontalHeader would have neither.
    QHeaderView *header = table.horizontalHeader();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace quorell
