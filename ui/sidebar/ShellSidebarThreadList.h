#pragma once

#include "ui/shell/PresentedDialog.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QAbstractButton;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace quorell {

class Clock;
class ShellSidebarModel;
class ShellSidebarSearch;
class ShellSidebarThreadRowView;
class ThreadSearchFieldRow;
class ThreadSearchStatusSection;
class ThreadsSectionHeader;
struct ShellSidebarThreadRow;
struct Thread;

// The sidebar's "Threads" and "Archived" sections with the search's rows:
// the thread rows, their menus, the rename sheet and the delete
// confirmation, over the sidebar's model and its search.
//
// One scrolling column: the Threads header with the search toggle, the
// search field while searching, one row per thread row of the model, the
// "Archived" disclosure and its rows while it has any, and the search's
// status lines while searching. Rows are kept by thread id and refilled, so
// a refresh never deletes the row being clicked. Choosing a row hands its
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
    // The rows in the order shown.
    QList<ShellSidebarThreadRowView *> threadRowViews() const;
    QList<ShellSidebarThreadRowView *> archivedRowViews() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Section
    {
        QWidget *block = nullptr;
        QVBoxLayout *layout = nullptr;
        QHash<QString, ShellSidebarThreadRowView *> rows;
    };

    void refreshRows();
    void refreshSelection();
    void refreshSearch();
    // The search closes from its field (Escape, the close button, the search
    // button): the focus goes back to where it was when the search opened,
    // else to the selected row, else nowhere; never on to the next control
    // in the window.
    void returnFocusFromSearch();
    void fillSection(Section &section, const QList<ShellSidebarThreadRow> &rows, bool archived);
    void choose(const QString &threadId);
    void showMenu(const Thread &thread, bool archived, const QPoint &globalPosition);
    void presentRename();
    void presentDelete();
    static QList<ShellSidebarThreadRowView *> rowsOf(const Section &section);

    Dependencies m_deps;
    QScrollArea *m_scroll;
    ThreadsSectionHeader *m_header;
    ThreadSearchFieldRow *m_searchField;
    QAbstractButton *m_archivedHeader;
    ThreadSearchStatusSection *m_status;
    Section m_active;
    Section m_archived;
    PresentedDialog m_rename;
    PresentedDialog m_delete;
    QPointer<QWidget> m_focusBeforeSearch;
    bool m_shownOnce = false;
};

} // namespace quorell
