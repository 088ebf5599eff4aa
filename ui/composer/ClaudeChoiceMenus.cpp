/*
 * Fills a QMenu with the choices of one Claude control, taken from a ComposerClaude value.
 * fillClaudeMenu() clears the menu, adds the rows that belong to the control and last widens the
 * menu to its headings, which must already be there to be measured. attachClaudeMenu() gives a
 * button its menu and refills it after each trigger. It doesn't fill the menu at first, so its
 * caller has to call fillClaudeMenu() before there is anything to show.
 */
#include "ui/composer/ClaudeChoiceMenus.h"

#include "ui/composer/ClaudeChoiceItem.h"
#include "ui/composer/ClaudeControlButton.h"
#include "ui/composer/ComposerMenuChip.h"
#include "ui/text/PlainMenuText.h"
#include "viewmodels/composer/ClaudeChoiceRows.h"
#include "viewmodels/composer/ClaudeControlFaces.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace quorell {

namespace {

// The heading's margins and the rule after it.
constexpr int kClaudeMenuSectionRoom = 48;

// Qt sizes a menu by its items alone: a section's heading may be wider.
void fitClaudeMenuSections(QMenu &menu)
{
    // A section is a separator with text, so plain separators don't count. A heading 150 wide sets
    // a minimum of 198; with no heading the 0 lifts the minimum left by an earlier fill.
    const QFontMetrics metrics(menu.font());
    int widest = 0;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator() && !action->text().isEmpty())
            widest = std::max(widest, metrics.horizontalAdvance(action->text()));
    }
    menu.setMinimumWidth(widest > 0 ? widest + kClaudeMenuSectionRoom : 0);
}

void addClaudeItems(QMenu &menu, const QList<ClaudeChoiceRow> &rows, const ComposerClaude &claude)
{
    // Each item gets its own copy of the callback and has the menu as its parent.
    for (const ClaudeChoiceRow &row : rows)
        menu.addAction(new ClaudeChoiceItem(row, claude.onChoose, &menu));
}

void fillClaudeModelMenu(QMenu &menu, const ComposerClaude &claude)
{
    for (const ClaudeModelSection &section : claude::modelSections(claude)) {
        // A section without a title adds its rows with no heading above them.
        if (section.title)
            menu.addSection(plainMenuText(*section.title));
        addClaudeItems(menu, section.rows, claude);
    }
}

void fillClaudePermissionMenu(QMenu &menu, const ComposerClaude &claude)
{
    QList<ClaudeChoiceRow> rows = claude::permissionRows(claude);
    const auto dontAsk = std::find_if(rows.cbegin(), rows.cend(),
        [](const ClaudeChoiceRow &row) { return row.id == QLatin1String("dont_ask"); });
    // Copied out before removeIf() below, which leaves the iterator invalid. Rows in the order a,
    // dont_ask, b come out as a, b, a separator and then dont_ask; without such a row there is no
    // separator either.
    const std::optional<ClaudeChoiceRow> dontAskRow = dontAsk == rows.cend() ? std::nullopt : std::optional(*dontAsk);
    rows.removeIf([](const ClaudeChoiceRow &row) { return row.id == QLatin1String("dont_ask"); });
    menu.addSection(QStringLiteral("Permissions"));
    addClaudeItems(menu, rows, claude);
    if (dontAskRow) {
        menu.addSeparator();
        addClaudeItems(menu, {*dontAskRow}, claude);
    }
}

void fillClaudeFolderMenu(QMenu &menu, const ComposerClaude &claude)
{
    const QList<ClaudeChoiceRow> folders = claude::folderRows(claude);
    // With no folders the heading and its separator stay away, and the menu begins with the row
    // for no folder.
    if (!folders.isEmpty()) {
        menu.addSection(QStringLiteral("Folder on your computer"));
        addClaudeItems(menu, folders, claude);
        menu.addSeparator();
    }
    addClaudeItems(menu, {claude::noFolderRow(claude)}, claude);
    menu.addSeparator();
    QAction *manage = menu.addAction(QStringLiteral("Folders for This Wyrle…"));
    manage->setObjectName(QStringLiteral("claude-folders-for-wyrle"));
    // The action as context: the menu's own rebuild after the trigger may
    // already have taken the action out of the menu.
    QObject::connect(manage, &QAction::triggered, manage, [openConnections = claude.openConnections] {
        if (openConnections)
            openConnections();
    });
}

} // namespace

void fillClaudeMenu(QMenu &menu, const ComposerClaude &claude, ClaudeControl control)
{
    clearMenuLater(menu);
    switch (control) {
    case ClaudeControl::model:
        fillClaudeModelMenu(menu, claude);
        break;
    case ClaudeControl::effort:
        addClaudeItems(menu, claude::effortRows(claude), claude);
        break;
    case ClaudeControl::permissions:
        fillClaudePermissionMenu(menu, claude);
        break;
    case ClaudeControl::folder:
        fillClaudeFolderMenu(menu, claude);
        break;
    }
    fitClaudeMenuSections(menu);
}

// Keeps a reference to current, not a copy: it must outlive the menu, and the owner must update
// that same object for a refill to show new choices.
QMenu *attachClaudeMenu(ClaudeControlButton &button, ClaudeControl control, const ComposerClaude &current)
{
    auto *menu = new QMenu(&button);
    button.setMenu(menu);
    QObject::connect(menu, &QMenu::triggered, menu,
        [menu, control, &current] { fillClaudeMenu(*menu, current, control); });
    return menu;
}

} // namespace quorell
