#include "ui/focus/FocusedValues.h"

#include <QtCore/QStringList>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

struct CountFocusKey
{
    using Value = int;
    static constexpr QLatin1StringView name{"CountFocusKey"};
};

struct LabelFocusKey
{
    using Value = QString;
    static constexpr QLatin1StringView name{"LabelFocusKey"};
};

// A window with two screens side by side, each with a field that takes focus.
class FocusedValuesTest : public ::testing::Test
{
protected:
    FocusedValuesTest()
    {
        auto *layout = new QHBoxLayout(&window);
        for (int index = 0; index < 2; ++index) {
            screens[index] = new QWidget(&window);
            fields[index] = new QLineEdit(screens[index]);
            layout->addWidget(screens[index]);
        }
        window.show();
        QApplication::setActiveWindow(&window);
    }

    ~FocusedValuesTest() override { QApplication::setActiveWindow(nullptr); }

    QWidget window;
    QWidget *screens[2]{};
    QLineEdit *fields[2]{};
    FocusedValues values;
};

TEST_F(FocusedValuesTest, EachKeyComesFromTheNearestPublisherAboveTheFocus)
{
    publishFocusedValue<CountFocusKey>(window, 1);
    publishFocusedValue<CountFocusKey>(*screens[0], 2);
    publishFocusedValue<LabelFocusKey>(*screens[0], QStringLiteral("first"));

    fields[0]->setFocus();
    EXPECT_EQ(values.value<CountFocusKey>(), 2);
    EXPECT_EQ(values.value<LabelFocusKey>(), QStringLiteral("first"));

    fields[1]->setFocus();
    EXPECT_EQ(values.value<CountFocusKey>(), 1);
    EXPECT_EQ(values.value<LabelFocusKey>(), std::nullopt);

    // A focus widget that publishes itself comes first.
    publishFocusedValue<CountFocusKey>(*fields[1], 3);
    EXPECT_EQ(values.value<CountFocusKey>(), 3);
    publishFocusedValue<CountFocusKey>(*fields[1], std::nullopt);
    EXPECT_EQ(values.value<CountFocusKey>(), 1);
}

TEST_F(FocusedValuesTest, TellsOfFocusMovesAndOfEveryPublicationInTheWindow)
{
    fields[0]->setFocus();
    QSignalSpy changed(&values, &FocusedValues::changed);

    fields[1]->setFocus();
    EXPECT_GE(changed.count(), 1);

    // The first value a widget publishes, then later ones.
    changed.clear();
    publishFocusedValue<CountFocusKey>(*screens[1], 5);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(values.value<CountFocusKey>(), 5);
    changed.clear();
    publishFocusedValue<CountFocusKey>(window, 1);
    EXPECT_EQ(changed.count(), 1);
    changed.clear();
    publishFocusedValue<CountFocusKey>(*screens[1], 6);
    EXPECT_EQ(changed.count(), 1);
    publishFocusedValue<CountFocusKey>(*screens[1], std::nullopt);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(values.value<CountFocusKey>(), 1);
    publishFocusedValue<CountFocusKey>(*screens[1], std::nullopt); // nothing was there
    EXPECT_EQ(changed.count(), 2);

    // Off the focus chain a value is told but not read while focus is here.
    publishFocusedValue<CountFocusKey>(*screens[0], 8);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(values.value<CountFocusKey>(), 1);
    fields[0]->setFocus();
    EXPECT_EQ(values.value<CountFocusKey>(), 8);

    // Another window's publications are not this one's.
    QWidget other;
    auto *elsewhere = new QWidget(&other);
    other.show();
    changed.clear();
    publishFocusedValue<LabelFocusKey>(*elsewhere, QStringLiteral("elsewhere"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(values.value<LabelFocusKey>(), std::nullopt);
}

// A click on what takes no focus, or a page that hid the focused field,
// leaves the window without a focus widget: its shown screens still publish.
TEST_F(FocusedValuesTest, AWindowWhoseFocusIsNowhereReadsItsShownScreens)
{
    publishFocusedValue<LabelFocusKey>(*screens[1], QStringLiteral("second"));
    if (QWidget *focused = window.focusWidget())
        focused->clearFocus();
    ASSERT_EQ(window.focusWidget(), nullptr);
    EXPECT_EQ(values.value<LabelFocusKey>(), QStringLiteral("second"));

    QSignalSpy changed(&values, &FocusedValues::changed);
    screens[1]->hide();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(values.value<LabelFocusKey>(), std::nullopt);
    changed.clear();
    screens[1]->show();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(values.value<LabelFocusKey>(), QStringLiteral("second"));

    // The focused field going leaves focus nowhere from inside its screen's
    // destruction: what is read there comes from the screens still shown.
    fields[0]->setFocus();
    QStringList readWhileGoing;
    const QMetaObject::Connection reading = QObject::connect(&values, &FocusedValues::changed, &window,
        [&] { readWhileGoing << values.value<LabelFocusKey>().value_or(QString()); });
    delete screens[0];
    QObject::disconnect(reading);
    ASSERT_FALSE(readWhileGoing.isEmpty());
    EXPECT_EQ(readWhileGoing.last(), QStringLiteral("second"));

    // A screen that goes takes its values along, and says so once it went.
    delete screens[1];
    EXPECT_EQ(values.value<LabelFocusKey>(), std::nullopt);
    changed.clear();
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_GE(changed.count(), 1);
}

TEST_F(FocusedValuesTest, NoActiveWindowMeansNoValues)
{
    publishFocusedValue<CountFocusKey>(*screens[0], 2);
    fields[0]->setFocus();
    ASSERT_EQ(values.value<CountFocusKey>(), 2);

    QSignalSpy changed(&values, &FocusedValues::changed);
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(values.value<CountFocusKey>(), std::nullopt);
    EXPECT_GE(changed.count(), 1);

    // Back in front, the window's last focus publishes again.
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(values.value<CountFocusKey>(), 2);
}

TEST_F(FocusedValuesTest, AWindowWithoutFocusReadsItsOwnValues)
{
    QWidget bare;
    auto *screen = new QWidget(&bare);
    publishFocusedValue<CountFocusKey>(bare, 7);
    publishFocusedValue<CountFocusKey>(*screen, 2);
    bare.show();
    QApplication::setActiveWindow(&bare);
    ASSERT_EQ(bare.focusWidget(), nullptr);
    EXPECT_EQ(values.value<CountFocusKey>(), 7);
}

TEST_F(FocusedValuesTest, AScreenThatGoesTakesItsValuesAlong)
{
    publishFocusedValue<CountFocusKey>(*screens[0], 2);
    fields[0]->setFocus();
    ASSERT_EQ(values.value<CountFocusKey>(), 2);

    delete screens[0];
    EXPECT_EQ(values.value<CountFocusKey>(), std::nullopt);
}

TEST_F(FocusedValuesTest, TheActiveWindowClosingLeavesNoValues)
{
    auto *other = new QWidget;
    auto *field = new QLineEdit(other);
    publishFocusedValue<CountFocusKey>(*other, 4);
    other->show();
    QApplication::setActiveWindow(other);
    field->setFocus();
    ASSERT_EQ(values.value<CountFocusKey>(), 4);

    QSignalSpy changed(&values, &FocusedValues::changed);
    delete other;
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(values.value<CountFocusKey>(), std::nullopt);
}

} // namespace
} // namespace quorell
