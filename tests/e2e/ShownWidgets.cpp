#include "tests/e2e/ShownWidgets.h"

#include "tests/e2e/Person.h"

#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>

namespace quorell::e2e {

namespace {

QWidget *shownSettingsWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Settings"))
            return window;
    }
    return nullptr;
}

} // namespace

testing::AssertionResult openSettingsTab(Person &person, const QString &title)
{
    person.press(QKeySequence(QStringLiteral("Ctrl+,")));
    if (auto shown = person.waitUntil([] { return shownSettingsWindow() != nullptr; }, QStringLiteral("the Settings window"));
        !shown)
        return shown;
    QWidget &settings = *shownSettingsWindow();
    auto *bar = settings.findChild<QTabBar *>();
    if (!bar)
        return testing::AssertionFailure() << "no tab bar in the Settings window";
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == title) {
            QTest::mouseClick(settings.windowHandle(), Qt::LeftButton, {},
                bar->mapTo(&settings, bar->tabRect(i).center()));
            return testing::AssertionSuccess();
        }
    }
    return testing::AssertionFailure() << "no tab " << title.toStdString();
}

} // namespace quorell::e2e
