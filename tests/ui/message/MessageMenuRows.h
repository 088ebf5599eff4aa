#pragma once

#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace quorell::test {

// The rows of a message menu as a reader sees them: "# title" for a section
// header, "---" for a separator, else the item's title.
inline QStringList messageMenuRows(const QMenu &menu)
{
    QStringList rows;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator())
            rows << (action->text().isEmpty() ? QStringLiteral("---") : QStringLiteral("# ") + action->text());
        else
            rows << action->text();
    }
    return rows;
}

} // namespace quorell::test
