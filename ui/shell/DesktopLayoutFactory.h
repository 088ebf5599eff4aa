#pragma once

#include "base/ref/Required.h"
#include "ui/shell/ShellPaneFactory.h"

class QWidget;

namespace quorell {

class DesktopLayoutModel;
class HomeState;
class ShellNavigator;
class ThreadMarkdownExportCoordinator;
struct WorkTraceTarget;

// What the sidebar column is made from: the layout's operations (create,
// settings, moves, thread actions), the state it binds to (threads, search,
// the thread action and its failure title), the navigator and the copy
// coordinator it observes.
struct DesktopSidebarContext
{
    DesktopLayoutModel &model;
    HomeState &state;
    ShellNavigator &navigator;
    ThreadMarkdownExportCoordinator &exporter;
};

// Builds the screens of the desktop layout's columns that live elsewhere,
// every one required.
struct DesktopLayoutFactory
{
    // The sidebar follows the state itself for as long as it lives.
    using MakeSidebar = Required<QWidget *(const DesktopSidebarContext &, QWidget *parent)>;
    // One turn's work trace for the inspector; made anew for each turn.
    using MakeWorkTrace = Required<QWidget *(const WorkTraceTarget &, QWidget *parent)>;

    MakeSidebar sidebar;
    MakeWorkTrace workTrace;
    ShellPaneFactory panes;
};

} // namespace quorell
