#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>

#include <array>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class GoMenuRoad : public testing::TestWithParam<QSize>
{};

// The Go menu's places in the order of their keys; the window's title ends
// with the one shown.
constexpr std::array<const char *, 6> goPlaces{"Overview", "Tasks", "Memory", "Agents", "Assets", "Connections"};

QString goRoadFocus()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? Person::describe(focus) : QStringLiteral("(none)");
}

} // namespace

// Signed in, the window in front with nothing in it focused, a person goes
// from place to place with Ctrl+Alt+1 to 6, round after round, and then by
// the Go menu: every key and every item opens its page.
TEST_P(GoMenuRoad, TheGoKeysAndItemsOpenTheirPlaceEachTime)
{
    AppUnderTest app(GetParam(), QStringLiteral("go-menu-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    const auto arrivesAt = [&](const char *place) {
        return person.waitUntil([&] { return person.window().windowTitle().endsWith(QString::fromUtf8(place)); },
            QStringLiteral("the page of ") + QString::fromUtf8(place), 5s);
    };
    for (int round = 0; round < 4; ++round) {
        for (int index = 0; index < int(goPlaces.size()); ++index) {
            const QString before = person.window().windowTitle();
            const QString focus = goRoadFocus();
            person.press(QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key(Qt::Key_1 + index)));
            EXPECT_TRUE(arrivesAt(goPlaces.at(index)))
                << "round " << round << ", Ctrl+Alt+" << index + 1 << " on " << before.toStdString()
                << " with focus on " << focus.toStdString();
        }
    }
    person.look(QStringLiteral("went-by-keys"));

    for (const int index : {1, 2, 0}) {
        ASSERT_TRUE(person.choose(QStringLiteral("Go"), QString::fromUtf8(goPlaces.at(index))));
        EXPECT_TRUE(arrivesAt(goPlaces.at(index))) << "the Go menu's " << goPlaces.at(index);
        EXPECT_FALSE(QApplication::activePopupWidget()) << "the Go menu stayed open";
    }
    person.look(QStringLiteral("went-by-the-menu"));
}

// The narrow layout's tabs are no shell places: the Go items stay off there.
INSTANTIATE_TEST_SUITE_P(WindowSizes, GoMenuRoad, desktopRoadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
