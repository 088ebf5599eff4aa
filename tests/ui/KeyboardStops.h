#pragma once

#include "ui/design/ColorContrast.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace quorell::test {

// What a screen reader calls the widget.
inline QString accessibleNameOf(QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

// The action a screen reader runs on the widget ("Toggle", "Press"), as the
// accessibility bridge hands it on; false when the widget offers none.
inline bool doAccessibleAction(QWidget &widget, const QString &action)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
    QAccessibleActionInterface *actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

// The role a screen reader reads the widget as.
inline QAccessible::Role accessibleRoleOf(QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->role() : QAccessible::NoRole;
}

// The page scroll views in root (root too), lists and text fields left out,
// that Tab stops on with no name to tell: each must be named or take no focus.
inline QList<QAbstractScrollArea *> unnamedScrollStopsIn(QWidget &root)
{
    QList<QAbstractScrollArea *> areas = root.findChildren<QAbstractScrollArea *>();
    if (auto *self = qobject_cast<QAbstractScrollArea *>(&root))
        areas.prepend(self);
    areas.removeIf([](QAbstractScrollArea *area) {
        const bool pageScroll = !qobject_cast<QAbstractItemView *>(area) && !qobject_cast<QTextEdit *>(area)
            && !qobject_cast<QPlainTextEdit *>(area);
        return !pageScroll || !(area->focusPolicy() & Qt::TabFocus) || !accessibleNameOf(*area).isEmpty();
    });
    return areas;
}

// How the control shows that the keyboard brought the focus to it: the
// most its pixels (and four around it) changed from how they looked without
// the focus, 1 (no change) to 21. A ring must reach 3.
inline qreal focusRingContrast(QWidget &control)
{
    QWidget &window = *control.window();
    // Only the active window's widgets hold the focus.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return 1.0;
    const QRect area = QRect(control.mapTo(&window, QPoint()), control.size()).adjusted(-4, -4, 4, 4) & window.rect();
    if (QWidget *focused = window.focusWidget())
        focused->clearFocus();
    const QImage before = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    // As a press of Tab marks it.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    control.setFocus(Qt::TabFocusReason);
    const QImage after = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    qreal most = 1.0;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                most = std::max(most, contrastRatio(QColor(before.pixel(x, y)), QColor(after.pixel(x, y))));
        }
    }
    return most;
}

} // namespace quorell::test
