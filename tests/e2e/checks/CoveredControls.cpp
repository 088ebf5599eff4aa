/*
 * Gathers the enabled controls that take the mouse, compares each pair within a window for
 * overlap, then looks at each control alone for a part cut off by what surrounds it. Both steps
 * work on rectangles in window coordinates, and each fault becomes a finding of its own.
 */
#include "tests/e2e/checks/Checks.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/checks/Controls.h"
#include "tests/e2e/checks/Screen.h"

#include <QtWidgets/QWidget>

namespace quorell::e2e {

namespace {

struct SeenControl
{
    const QWidget *widget;
    QRect seen;
};

// The controls a person could press, as they are seen.
QList<SeenControl> pressableControls(const Screen &screen)
{
    QList<SeenControl> controls;
    for (const QWidget *widget : screen.seenWidgets()) {
        if (isControl(*widget) && widget->isEnabled() && !widget->testAttribute(Qt::WA_TransparentForMouseEvents))
            controls.append({widget, screen.person().seenRect(*widget)});
    }
    return controls;
}

} // namespace

Findings coveredControls(const Screen &screen)
{
    Findings found;
    const QList<SeenControl> controls = pressableControls(screen);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const SeenControl &a = controls.at(i);
        // Starting at i + 1 meets each pair once, so an overlap is not told twice with the names
        // swapped.
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const SeenControl &b = controls.at(j);
            // Positions in different windows do not compare, and a control inside another overlaps
            // it by design.
            if (a.widget->window() != b.widget->window() || a.widget->isAncestorOf(b.widget)
                || b.widget->isAncestorOf(a.widget))
                continue;
            const QRect both = a.seen & b.seen;
            if (both.isEmpty())
                continue;
            // The one a press in the middle of the overlap reaches lies on top.
            const QWidget *hit = a.widget->window()->childAt(both.center());
            // The hit may be a child within the control, so ancestors count too. With a at (0, 0)
            // sized 100 by 30 and b at (90, 0) sized 50 by 30, the point asked is (94, 14).
            const bool aOnTop = hit && (hit == a.widget || a.widget->isAncestorOf(hit));
            const SeenControl &top = aOnTop ? a : b;
            const SeenControl &under = aOnTop ? b : a;
            found.append({ScreenCheck::coveredControls,
                Person::describe(top.widget) + QStringLiteral(" lies over ") + Person::describe(under.widget)});
        }
        const QRect whole = Screen::wholeRect(*a.widget);
        if (a.seen != whole) {
            if (const QWidget *clip = clippingAround(*a.widget, whole))
                found.append({ScreenCheck::coveredControls,
                    Person::describe(a.widget) + QStringLiteral(" lies partly outside ") + Person::describe(clip)});
        }
    }
    return found;
}

} // namespace quorell::e2e
