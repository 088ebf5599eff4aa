/*
 * Notes at construction whether a widget about to go holds the focus, and under what object name,
 * for handTo to place it again afterwards.
 */
#include "ui/focus/FocusHandover.h"

#include "ui/focus/ReadingOrder.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace quorell {

FocusHandover::FocusHandover(const QWidget *going)
{
    const QWidget *focused = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, hence the separate comparison.
    m_holds = going && focused && (focused == going || going->isAncestorOf(focused));
    // Only the name is kept, so the focused widget may be deleted before handTo runs.
    if (m_holds)
        m_name = focused->objectName();
}

void FocusHandover::handTo(QWidget *replacement, QWidget *fallback) const
{
    if (!m_holds)
        return;
    QWidget *again = nullptr;
    if (replacement) {
        // An empty name would match any unnamed widget, so it goes straight to the first Tab stop.
        if (!m_name.isEmpty())
            again = replacement->objectName() == m_name ? replacement : replacement->findChild<QWidget *>(m_name);
        if (!again) {
            const QList<QWidget *> stops = tabStopsInReadingOrder(*replacement);
            if (!stops.isEmpty())
                again = stops.first();
        }
    }
    if (!again)
        again = fallback;
    for (QWidget *around = replacement ? replacement->parentWidget() : nullptr; !again && around;
         around = around->parentWidget()) {
        if (around->focusPolicy() & Qt::TabFocus)
            again = around;
    }
    if (again)
        again->setFocus(Qt::OtherFocusReason);
}

} // namespace quorell
