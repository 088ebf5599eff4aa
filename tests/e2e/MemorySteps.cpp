/*
 * Steps that find the memory screen, click through to it and wheel its list. Scrolling opens
 * nothing itself: it looks the screen up afresh on each call and fails if there is none.
 */
#include "tests/e2e/MemorySteps.h"

#include "tests/e2e/Person.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

namespace quorell::e2e {

QWidget *memoryScreen()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // findChild searches the window's descendants at any depth but not the window itself.
        if (auto *screen = window->findChild<QWidget *>(QStringLiteral("MemoryPagesView")))
            return screen;
    }
    return nullptr;
}

testing::AssertionResult openMemory(Person &person)
{
    if (auto clicked = person.click(QStringLiteral("Memory")); !clicked)
        return clicked;
    // The click alone proves little, so the step succeeds only once the page's head is seen.
    if (!person.waitToSee(QStringLiteral("What this wyrle is for")))
        return testing::AssertionFailure() << "no head \"What this wyrle is for\"";
    return testing::AssertionSuccess();
}

testing::AssertionResult scrollMemoryTo(Person &person, const QString &part)
{
    QWidget *screen = memoryScreen();
    auto *list = screen ? screen->findChild<QScrollArea *>() : nullptr;
    if (!list)
        return testing::AssertionFailure() << "no memory list";
    return person.scrollUntil(
        list->viewport(), -1, [&] { return person.seesTextContaining(part); },
        QStringLiteral("\"") + part + QStringLiteral("\" scrolled into view"));
}

} // namespace quorell::e2e
