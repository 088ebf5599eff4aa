#pragma once

#include "ui/shell/PresentedDialog.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QAbstractButton;
class QMenu;
class QScrollArea;

namespace quorell {

class Clock;
class ShellSidebarModel;
class ShellSidebarSearch;
class ShellSidebarThreadRowsView;
class ThreadSearchFieldRow;
class ThreadSearchStatusSection;
class ThreadsSectionHeader;
struct ShellSidebarThreadRow;

// The sidebar's "Threads" and "Archived" sections with the search's rows:
// the thread rows, their menus, the rename sheet and the delete
// confirmation, over the sidebar's model and its search.
//
// One scrolling column: the Threads header with the search toggle, the
// search field while searching, one row per thread row of the model, the
// "Archived" disclosure and its rows while it has any, and the search's
// status lines while searching. Each section's rows are one painted list
// (ShellSidebarThreadRowsView) that a refresh changes row by row, so only the
// rows on screen cost anything and the current row stays. Choosing a row hands its
// thread to the model as the list's selection (choosing the selected one
// changes nothing); the highlighted row follows the model's selection.
// Closing the search from its field gives the focus back (returnFocusFromSearch).
// Each row's context menu ("ShellSidebarThreadMenu") starts the thread
// actions; the rename sheet and the delete confirmation are window-modal,
// shown while the model holds their target.
class ShellSidebarThreadList final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ShellSidebarModel &model;
        ShellSidebarSearch &search;
        const Clock &clock;
    };

    explicit ShellSidebarThreadList(Dependencies dependencies, QWidget *parent = nullptr);
    ~ShellSidebarThreadList() override;

    ThreadsSectionHeader &header() const { return *m_header; }
    ThreadSearchFieldRow &searchField() const { return *m_searchField; }
    ThreadSearchStatusSection &statusSection() const { return *m_status; }
    // The "Archived" disclosure ("archivedSectionHeader"); checked while expanded.
    QAbstractButton &archivedHeader() const { return *m_archivedHeader; }
    QScrollArea &scrollArea() const { return *m_scroll; }
    // The sections' rows ("threadRows", "archivedRows").
    ShellSidebarThreadRowsView &threadRows() const { return *m_active; }
    ShellSidebarThreadRowsView &archivedRows() const { return *m_archived; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshRows();
    void refreshSelection();
    void refreshSearch();
    // The search closes from its field (Escape, the close button, the search
    // button): the focus goes back to where it was when the search opened,
    // else to the selected row, else nowhere; never on to the next control
    // in the window.
    void returnFocusFromSearch();
    void fillSection(ShellSidebarThreadRowsView &section, QList<ShellSidebarThreadRow> rows);
    void choose(const QString &threadId);
    void showMenu(const ShellSidebarThreadRowsView &section, const QString &threadId, const QPoint &globalPosition);
    void presentRename();
    void presentDelete();

    Dependencies m_deps;
    QScrollArea *m_scroll;
    ThreadsSectionHeader *m_header;
    ThreadSearchFieldRow *m_searchField;
    QAbstractButton *m_archivedHeader;
    ThreadSearchStatusSection *m_status;
    ShellSidebarThreadRowsView *m_active;
    ShellSidebarThreadRowsView *m_archived;
    PresentedDialog m_rename;
    PresentedDialog m_delete;
    QPointer<QWidget> m_focusBeforeSearch;
    bool m_shownOnce = false;
};

} // namespace quorell
