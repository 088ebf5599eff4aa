/*
 * Copies by sending the focused widget a synthetic copy keystroke, after checking that it overlaps
 * the message view, and tells success from the clipboard's change count.
 */
#include "ui/message/MessageSelectionCopier.h"

#include "platform/clipboard/Clipboard.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>

namespace quorell {

namespace {

QRect messageSelectionCopierRectInWindow(const QWidget &widget, const QWidget &window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

} // namespace

bool MessageSelectionCopier::copySelection() const
{
    const QWidget *const view = m_messageView;
    if (!view)
        return false;
    QWidget *const window = view->window();
    if (!window)
        return false;
    QWidget *const focused = window->focusWidget();
    // Focus on the window itself means nothing inside it holds the keyboard.
    if (!focused || focused == window)
        return false;
    // Both rectangles are in window coordinates, so they compare directly. With equal x ranges, a
    // view 100 high at y 0 and a focused widget 40 high at y 90 share 10 rows, which is enough.
    const QRect overlap = messageSelectionCopierRectInWindow(*focused, *window)
                              .intersected(messageSelectionCopierRectInWindow(*view, *window));
    if (overlap.width() <= 0 || overlap.height() <= 0)
        return false;
    const qint64 before = m_clipboard.changeCount();
    // The platform's copy shortcut reaches every text widget's own copy.
    const QKeyCombination copy = QKeySequence(QKeySequence::Copy)[0];
    QKeyEvent press(QEvent::KeyPress, copy.key(), copy.keyboardModifiers());
    // sendEvent returns after the widget has handled the key, so a copy made while handling it
    // comes before the second count.
    QCoreApplication::sendEvent(focused, &press);
    return m_clipboard.changeCount() != before;
}

} // namespace quorell
