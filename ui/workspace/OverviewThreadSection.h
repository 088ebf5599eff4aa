#pragma once

#include "ui/sidebar/ShellSidebarThreadListModel.h"

#include <QtWidgets/QWidget>

class QAbstractScrollArea;
class QLabel;
class QVBoxLayout;

namespace quorell {

class Clock;
class RowsInReach;
class ShellSidebarThreadRowsView;

// The heading of a section of the overview, for a screen reader too.
QLabel *overviewSectionHeading(const QString &heading, QWidget *parent);

// One of the overview's thread lists under its heading ("Still open",
// "Earlier"). Its rows are painted over a row model, as the sidebar's are
// (ShellSidebarThreadRowsView), so the page holds the same few widgets
// however many threads the wyrle has, and a new list of rows arrives as
// changes to the rows shown: the current row, the focus on the list and
// the rows nothing changed in stay as they are. Only the first rows, those
// within reach of the page's viewport, are made; a blank of their guessed
// height stands for the rest, and more are made as the page scrolls to it or
// the current row nears it. A screen reader reads the list as the heading's
// threads ("Earlier threads"). What stands under the rows (a failure line,
// a spinner) is the owner's, added below them.
class OverviewThreadSection final : public QWidget
{
    Q_OBJECT

public:
    // page scrolls the section and outlives it.
    OverviewThreadSection(const Clock &clock, const QString &heading, QAbstractScrollArea &page,
        QWidget *parent = nullptr);

    ShellSidebarThreadRowsView &rows() const { return *m_rows; }
    // The thread of a row the list shows, by its id.
    std::optional<Thread> thread(const QString &threadId) const;
    // How many of the section's first rows to make.
    int rowsInReach() const;
    // rows: the section's first rows, at most rowsInReach() of them;
    // unmade: how many follow them.
    void setRows(QList<ShellSidebarThreadRowValues> rows, qsizetype unmade, const QDateTime &now);
    void addBelowRows(QWidget &widget);

Q_SIGNALS:
    // More rows are in reach: the owner sets the rows again.
    void reachGrown();

private:
    // Every row down to the page's foot, with the look-ahead.
    void reachPageFoot();

    QAbstractScrollArea &m_page;
    QVBoxLayout *m_layout;
    ShellSidebarThreadRowsView *m_rows;
    QWidget *m_unmade;
    RowsInReach *m_reach;
};

} // namespace quorell
