/*
 * Tests Ctrl+Shift with the key against the platform's own bindings for deselect and redo, and
 * adds Alt only when one of them matches.
 */
#include "ui/design/DesktopShortcuts.h"

#include <QtCore/QList>

namespace quorell {

QKeySequence controlCommandShortcut(Qt::Key key)
{
    const QKeySequence keys(Qt::ControlModifier | Qt::ShiftModifier | key);
    for (const QKeySequence::StandardKey editing : {QKeySequence::Deselect, QKeySequence::Redo}) {
        if (QKeySequence::keyBindings(editing).contains(keys))
            return QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | key);
    }
    return keys;
}

} // namespace quorell
