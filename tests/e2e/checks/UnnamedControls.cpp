#include "tests/e2e/checks/Checks.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/checks/Controls.h"
#include "tests/e2e/checks/Screen.h"

#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>

namespace quorell::e2e {

namespace {

// Controls named through what they are part of: a picker's or a spin box's
// own field, a scroll view's bars, a tab bar whose tabs carry the names, a
// list's header.
bool namedByWhatHoldsIt(const QWidget &widget)
{
    return qobject_cast<const QScrollBar *>(&widget) || qobject_cast<const QTabBar *>(&widget)
        || isPartOfAControl(widget);
}

} // namespace

Findings unnamedControls(const Screen &screen)
{
    Findings found;
    for (const QWidget *widget : screen.seenWidgets()) {
        if (!isControl(*widget) || namedByWhatHoldsIt(*widget))
            continue;
        if (accessibleName(*widget).isEmpty())
            found.append(
                {ScreenCheck::controlNames, Person::describe(widget) + QStringLiteral(" has no accessible name")});
        if (isIconOnlyButton(*widget) && widget->toolTip().trimmed().isEmpty())
            found.append({ScreenCheck::controlNames,
                Person::describe(widget) + QStringLiteral(" shows only an icon and has no tooltip")});
    }
    return found;
}

} // namespace quorell::e2e
