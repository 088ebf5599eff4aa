#pragma once

#include "ui/shell/ShellPaneFactory.h"

#include <functional>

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

// Builds the screens of the desktop layout's columns that live elsewhere.
// The defaults are placeholders named for the screen they stand for, with
// what they were given as dynamic properties; each is replaced once its
// screen exists.
struct DesktopLayoutFactory
{
    // The sidebar follows the state itself for as long as it lives.
    using MakeSidebar = std::function<QWidget *(const DesktopSidebarContext &, QWidget *parent)>;
    // One turn's work trace for the inspector; made anew for each turn.
    using MakeWorkTrace = std::function<QWidget *(const WorkTraceTarget &, QWidget *parent)>;

    MakeSidebar sidebar;
    MakeWorkTrace workTrace;
    ShellPaneFactory panes;

    static DesktopLayoutFactory placeholders();
};

} // namespace quorell
