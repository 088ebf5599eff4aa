/*
 * Builds the toolbar button for a thread's actions and fills its menu. The button keeps a set of
 * callbacks instead of a snapshot, and each opening calls them and refills the menu from scratch.
 * Chosen items then run the functions copied into them during that fill.
 */
#include "ui/shell/ThreadActionsMenu.h"

#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/StoneToolbarButton.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "viewmodels/shell/ThreadCommandActions.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace quorell {

namespace {

QAction *addThreadMenuItem(QMenu &menu, const QString &text, std::function<void()> run)
{
    QAction *action = menu.addAction(text);
    // The item owns its copy of the function. An empty one leaves the item visible and enabled,
    // but choosing it does nothing.
    QObject::connect(action, &QAction::triggered, &menu, [run = std::move(run)] {
        if (run)
            run();
    });
    return action;
}

} // namespace

void fillThreadActionsMenu(QMenu &menu, const ThreadCommandActions &actions, bool canCopyMarkdown,
    const std::function<void()> &copyMarkdown)
{
    // Removes the items of the previous opening, which would otherwise pile up.
    menu.clear();
    QAction *copy = addThreadMenuItem(menu, QStringLiteral("Copy Thread as Markdown"), copyMarkdown);
    copy->setIcon(symbolIcon(u"doc.on.doc", stoneColor(StoneColor::text, menu)));
    copy->setEnabled(canCopyMarkdown);
    menu.addSeparator();
    // Copies the action into the closure, because the record passed in may be a temporary that is
    // gone before the click, as it is when the button's menu fills itself.
    const auto entry = [](const ThreadCommandActions::Action &action) {
        return std::function<void()>([action] {
            if (action)
                action(AnalyticsEntryPoint::toolbar);
        });
    };
    // Sharing is left out together with its separator when the record has no such action.
    if (actions.shareAsProposal) {
        addThreadMenuItem(menu, QStringLiteral("Share as Proposal…"), entry(actions.shareAsProposal));
        menu.addSeparator();
    }
    addThreadMenuItem(menu, QStringLiteral("Rename…"), entry(actions.rename));
    addThreadMenuItem(menu, actions.isArchived ? QStringLiteral("Unarchive") : QStringLiteral("Archive"),
        entry(actions.toggleArchive));
    QAction *remove = addThreadMenuItem(menu, QStringLiteral("Delete…"), entry(actions.deleteThread));
    remove->setProperty("destructive", true);
    // Toggling details takes no entry point, so it is passed on without the wrapper.
    addThreadMenuItem(menu, actions.showsDetails ? QStringLiteral("Hide Details") : QStringLiteral("Show Details"),
        actions.toggleDetails);
}

QToolButton *makeThreadActionsButton(ThreadActionsMenuState state, QWidget *parent)
{
    auto *button = new StoneToolbarButton(QStringLiteral("ellipsis.circle"), QStringLiteral("Thread Actions"),
        stoneColor(StoneColor::text), parent);
    button->setObjectName(QStringLiteral("thread-actions"));
    button->setToolTip(QStringLiteral("Thread Actions"));
    button->setText(QStringLiteral("Thread Actions"));
    // The square draws itself, so Qt's menu arrow never shows.
    opensMenuOnPress(*button);
    auto *menu = new QMenu(button);
    // The menu has no items until this first runs. The callbacks live in the connection and so
    // last as long as the menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, state = std::move(state)] {
        fillThreadActionsMenu(*menu, state.actions(), state.canCopyMarkdown(), state.copyMarkdown);
    });
    button->setMenu(menu);
    return button;
}

} // namespace quorell
