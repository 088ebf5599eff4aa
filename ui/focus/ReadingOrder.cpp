#include "ui/focus/ReadingOrder.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <iterator>

namespace quorell {

namespace {

// As Qt's own Tab: every control, unless the desktop asks Tab for text
// fields only (those take the strong focus).
bool isTabStop(const QWidget &widget)
{
    const Qt::FocusPolicy taken =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls ? Qt::TabFocus : Qt::StrongFocus;
    return (widget.focusPolicy() & taken) == taken && widget.isEnabled() && !widget.focusProxy();
}

int leadingEdge(const QWidget &part, bool rightToLeft)
{
    const QRect at = part.geometry();
    return rightToLeft ? -(at.x() + at.width()) : at.x();
}

// The container's shown parts, line by line: parts whose heights overlap
// stand on one line, read from its leading edge. A part hidden with the
// focus still in it is read where it stood, so that the focus Qt moves on
// from it goes to the stop after it.
QList<QWidget *> partsInReadingOrder(const QWidget &container, const QWidget *focus)
{
    QList<QWidget *> parts;
    for (QObject *child : container.children()) {
        auto *part = qobject_cast<QWidget *>(child);
        if (part && !part->isWindow() && (!part->isHidden() || (focus && (part == focus || part->isAncestorOf(focus)))))
            parts.append(part);
    }
    std::stable_sort(parts.begin(), parts.end(),
        [](const QWidget *a, const QWidget *b) { return a->geometry().y() < b->geometry().y(); });
    const bool rightToLeft = container.isRightToLeft();
    for (auto line = parts.begin(); line != parts.end();) {
        int bottom = (*line)->geometry().y() + (*line)->geometry().height();
        auto end = std::next(line);
        for (; end != parts.end() && (*end)->geometry().y() < bottom; ++end)
            bottom = std::max(bottom, (*end)->geometry().y() + (*end)->geometry().height());
        std::stable_sort(line, end, [rightToLeft](const QWidget *a, const QWidget *b) {
            return leadingEdge(*a, rightToLeft) < leadingEdge(*b, rightToLeft);
        });
        line = end;
    }
    return parts;
}

// Every shown widget inside the container, each before what it holds.
void readWidgets(const QWidget &container, QList<QWidget *> &read, const QWidget *focus = nullptr)
{
    for (QWidget *part : partsInReadingOrder(container, focus)) {
        read.append(part);
        readWidgets(*part, read, focus);
    }
}

} // namespace

QList<QWidget *> tabStopsInReadingOrder(const QWidget &window)
{
    QList<QWidget *> read;
    readWidgets(window, read);
    read.removeIf([](const QWidget *widget) { return !isTabStop(*widget); });
    return read;
}

bool moveFocusInReadingOrder(QWidget &window, bool forward)
{
    QList<QWidget *> read;
    const QWidget *focus = window.focusWidget();
    readWidgets(window, read, focus);
    const qsizetype count = read.size();
    // A focus outside what is read (none yet) starts before the first.
    const qsizetype at = read.indexOf(focus);
    const qsizetype step = forward ? 1 : count - 1;
    qsizetype next = at < 0 ? (forward ? 0 : count - 1) : (at + step) % count;
    for (qsizetype looked = 0; looked < count; ++looked, next = (next + step) % count) {
        QWidget *stop = read[next];
        if (!isTabStop(*stop) || !stop->isVisible())
            continue;
        stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        for (QWidget *around = stop->parentWidget(); around && around != &window; around = around->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(around))
                scroll->ensureWidgetVisible(stop);
        }
        return true;
    }
    return false;
}

} // namespace quorell
