#pragma once

#include <QtWidgets/QWidget>

class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace quorell {

class TasksPageModel;

// The top of the tasks page: the title, the list's error line with its
// "Connect…" or "Try again", the label filter line with "Show All", and the
// page's tools: the sort menu and the List/Board switch, or one options menu
// where the page is narrow, and "Refresh".
class TasksHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit TasksHeader(TasksPageModel &model, QWidget *parent = nullptr);

    QMenu &sortMenu() const { return *m_sortMenu; }
    QMenu &optionsMenu() const { return *m_optionsMenu; }

private:
    QWidget *makeTools();
    QWidget *makeLayoutSwitch();
    // Fills menu with the four orders, the current one checked.
    void fillSortItems(QMenu &menu);
    void fillOptionsMenu();
    void syncTitle();
    void syncError();
    void syncFilter();
    void syncTools();

    TasksPageModel &m_model;
    QLabel *m_title;
    QWidget *m_errorLine;
    QLabel *m_errorText;
    QPushButton *m_connect;
    QPushButton *m_tryAgain;
    QWidget *m_filterLine;
    QLabel *m_filterText;
    QToolButton *m_sort = nullptr;
    QMenu *m_sortMenu = nullptr;
    QWidget *m_layoutSwitch = nullptr;
    QToolButton *m_list = nullptr;
    QToolButton *m_board = nullptr;
    QToolButton *m_options = nullptr;
    QMenu *m_optionsMenu = nullptr;
};

} // namespace quorell
