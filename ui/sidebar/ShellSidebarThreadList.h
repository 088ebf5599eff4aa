#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class Clock;
class ShellSidebarModel;
class ShellSidebarSearch;

// The sidebar's "Threads" and "Archived" sections with the search's rows:
// the thread rows, their menus, the rename sheet and the delete
// confirmation, over the sidebar's model and its search.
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

private:
    Dependencies m_deps;
};

} // namespace quorell
