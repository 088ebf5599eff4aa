#pragma once

// Values and readers shared by the tests of the Claude chips and sheet.

#include "tests/viewmodels/composer/ClaudeChoiceFixture.h"
#include "ui/composer/ClaudeChoiceItem.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QMenu>

namespace quorell::test {

// What the owner of the Claude controls was handed, in order.
struct ClaudeControlsLog
{
    QList<ThreadClaude> chosen;
    QStringList events;
};

// A Mac thread with a saved setting (Opus, Edit Files in Site), the wyrle
// allowing Don't Ask and two folders; every choice and connections opening
// goes to the log.
inline ComposerClaude claudeControlsMacValue(ClaudeControlsLog &log, const char *permission = "edit_files")
{
    ThreadClaude saved = claudeFixtureSaved("mac-1", permission);
    saved.model = u8("opus");
    saved.folder = ClaudeFolder{.id = u8("f1"), .name = u8("Site")};
    ComposerClaude claude{.choice = claudeFixtureChoice("mac-1", saved)};
    claude.choice.accounts.onHere = {u8("mac-1"), u8("key-1")};
    claude.choice.allowance = ClaudeToolsAllowance{.folders = {ClaudeFolder{.id = u8("f1"), .name = u8("Site")},
                                                       ClaudeFolder{.id = u8("f2"), .name = u8("Notes")}},
        .dontAsk = true};
    claude.onChoose = [&log](const ThreadClaude &settings) {
        log.chosen.append(settings);
        log.events.append(u8("chose ") + settings.permissions);
    };
    claude.openConnections = [&log] { log.events.append(u8("openConnections")); };
    return claude;
}

// An agent on the Anthropic key, active through the Mac account on here.
inline ComposerClaude claudeControlsKeyValue(ClaudeControlsLog &log)
{
    ComposerClaude claude{.choice = claudeFixtureChoice("key-1")};
    claude.choice.agentModel.reset();
    claude.choice.accounts.onHere = {u8("mac-1"), u8("key-1")};
    claude.onChoose = [&log](const ThreadClaude &settings) { log.chosen.append(settings); };
    return claude;
}

// The menu as lines: "[Section]", "—" for a divider, a choice's id with "*"
// while ticked, any other item's text.
inline QStringList describeClaudeMenu(const QMenu &menu)
{
    QStringList lines;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            lines.append(action->text().isEmpty() ? u8("—") : u8("[") + action->text() + u8("]"));
        else if (auto *item = qobject_cast<ClaudeChoiceItem *>(action))
            lines.append(item->row().id + (action->isChecked() ? u8("*") : QString()));
        else
            lines.append(action->text());
    }
    return lines;
}

inline ClaudeChoiceItem *claudeMenuItem(const QMenu &menu, const QString &id)
{
    for (QAction *action : menu.actions()) {
        auto *item = qobject_cast<ClaudeChoiceItem *>(action);
        if (item && item->row().id == id)
            return item;
    }
    return nullptr;
}

inline QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(kind) : QString();
}

} // namespace quorell::test
