#pragma once

#include <functional>

class QMenu;
class QToolButton;
class QWidget;

namespace quorell {

struct ThreadCommandActions;

// What the "Thread Actions" menu is built from, read again each time it opens.
struct ThreadActionsMenuState
{
    // The record the thread pane publishes for the menu commands.
    std::function<ThreadCommandActions()> actions;
    std::function<bool()> canCopyMarkdown;
    std::function<void()> copyMarkdown;
};

// Fills `menu` with the thread's actions, each passing the "toolbar" entry point.
void fillThreadActionsMenu(QMenu &menu, const ThreadCommandActions &actions, bool canCopyMarkdown,
    const std::function<void()> &copyMarkdown);

// The toolbar button "thread-actions" whose menu follows `state`.
QToolButton *makeThreadActionsButton(ThreadActionsMenuState state, QWidget *parent);

} // namespace quorell
