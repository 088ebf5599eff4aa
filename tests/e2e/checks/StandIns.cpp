#include "tests/e2e/checks/Checks.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/ShownText.h"
#include "tests/e2e/checks/Controls.h"
#include "tests/e2e/checks/Screen.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace quorell::e2e {

namespace {

// A plain Qt widget carrying the name of one of the app's views: when it
// shows nothing, it stands in for a view that is not there.
bool namedForAView(const QWidget &widget)
{
    static const QRegularExpression viewName(
        QStringLiteral(R"(^[A-Z][A-Za-z0-9]*(View|Sheet|Page|Pane|Form|Screen|Dialog|Window|Placeholder|StandIn)$)"));
    const QString className = QString::fromLatin1(widget.metaObject()->className());
    return className.startsWith(u'Q') && !className.contains(QStringLiteral("::"))
        && viewName.match(widget.objectName()).hasMatch();
}

// Something a person can read, look at or use.
bool showsSomething(const QWidget &widget)
{
    if (isControl(widget) || !shownText(widget).isEmpty())
        return true;
    const auto *label = qobject_cast<const QLabel *>(&widget);
    return label && !label->pixmap().isNull();
}

} // namespace

Findings standIns(const Screen &screen)
{
    Findings found;
    const QList<QWidget *> &seen = screen.seenWidgets();
    // Nothing seen inside it shows anything.
    const auto bare = [&seen](const QWidget &area) {
        return !showsSomething(area) && std::none_of(seen.cbegin(), seen.cend(), [&area](const QWidget *w) {
            return area.isAncestorOf(w) && w->window() == area.window() && showsSomething(*w);
        });
    };
    for (const QWidget *widget : seen) {
        if (namedForAView(*widget) && bare(*widget))
            found.append({ScreenCheck::standIns, Person::describe(widget) + QStringLiteral(" stands in for a view")});
    }
    for (const QWidget *window : screen.windows()) {
        if (!qobject_cast<const QMenu *>(window) && bare(*window))
            found.append({ScreenCheck::standIns, Person::describe(window) + QStringLiteral(" is an empty window")});
    }
    return found;
}

} // namespace quorell::e2e
