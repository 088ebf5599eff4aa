#pragma once

#include "ui/design/ShowingRelay.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class Clock;
class ShellSidebarModel;
class ShellSidebarThreadList;
class SidebarBottomArea;
class SidebarTopArea;

// The desktop window's sidebar column: at the top the wyrle switcher with
// the Overview and Tasks list and the compact places row, then the selected
// wyrle's thread list, and at the bottom Activity, On me and the account.
// Its three lists share the model's one selection. The first showing starts
// the model (shown()); the model must outlive the column's children.
class ShellSidebar final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ShellSidebarModel &model;
        const Clock &clock;
        // The activity badge's unread flag, read whenever the rows' inputs change.
        std::function<bool()> hasUnreadActivity = [] { return false; };
    };

    explicit ShellSidebar(Dependencies dependencies, QWidget *parent = nullptr);
    ~ShellSidebar() override;

    ShellSidebarModel &model() const { return m_deps.model; }
    SidebarTopArea *topArea() const { return m_top; }
    ShellSidebarThreadList *threadList() const { return m_threads; }
    SidebarBottomArea *bottomArea() const { return m_bottom; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showSelection();
    void showBottomMarks();

    Dependencies m_deps;
    SidebarTopArea *m_top;
    ShellSidebarThreadList *m_threads;
    SidebarBottomArea *m_bottom;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
