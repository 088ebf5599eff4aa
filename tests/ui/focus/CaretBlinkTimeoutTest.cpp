#include "ui/focus/CaretBlinkTimeout.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QStyleHints>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace quorell {
namespace {

using namespace std::chrono_literals;

// Counts the paints a widget gets.
class PaintCount final : public QObject
{
public:
    explicit PaintCount(QWidget &widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A message field with the keyboard in it and a line field beside, in an
// active window, their carets blinking fast.
class CaretBlinkTimeoutTest : public ::testing::Test
{
protected:
    static constexpr int fastFlash = 60;

    CaretBlinkTimeoutTest()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(fastFlash);
        auto *column = new QVBoxLayout(&window);
        field = new QTextEdit(&window);
        line = new QLineEdit(&window);
        column->addWidget(field);
        column->addWidget(line);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
    }
    ~CaretBlinkTimeoutTest() override { QGuiApplication::styleHints()->setCursorFlashTime(platformFlash); }

    // Whether the caret in where blinks: it paints again and again.
    static bool blinks(QWidget &where)
    {
        PaintCount count(where);
        return QTest::qWaitFor([&] { return count.paints >= 3; }, 5000);
    }

    // The paints where gets while five blinks' time passes, told by a timer
    // beating at the blink's own pace, once what already happened painted.
    static int paintsOverFiveBlinks(QWidget &where)
    {
        paintWhatHappened();
        PaintCount count(where);
        QTimer beat;
        beat.setInterval(fastFlash / 2);
        int beats = 0;
        QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
        beat.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return beats >= 5; }, 5000));
        return count.paints;
    }

    // The paints posted for what already happened, delivered.
    static void paintWhatHappened()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Until the carets stopped, each painted shown once more.
    bool rested()
    {
        if (!QTest::qWaitFor([&] { return flashTime() == 0; }, 5000))
            return false;
        paintWhatHappened();
        return true;
    }

    int flashTime() const { return QGuiApplication::styleHints()->cursorFlashTime(); }

    const int platformFlash = QGuiApplication::styleHints()->cursorFlashTime();
    QWidget window;
    QTextEdit *field = nullptr;
    QLineEdit *line = nullptr;
};

TEST_F(CaretBlinkTimeoutTest, CaretsStopOnceInputRestsAndBlinkAgainAtTheNextKeyClickOrFocusChange)
{
    std::optional<CaretBlinkTimeout> watching(std::in_place, *qApp, 400ms);
    EXPECT_TRUE(blinks(*field->viewport())) << "blinks while input is fresh";

    ASSERT_TRUE(rested());
    EXPECT_EQ(paintsOverFiveBlinks(*field->viewport()), 0) << "a rested caret wakes the window for nothing";

    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(flashTime(), fastFlash);
    EXPECT_TRUE(blinks(*field->viewport())) << "blinks again at a key";

    ASSERT_TRUE(rested());
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    EXPECT_EQ(flashTime(), fastFlash) << "blinks again at a click";

    ASSERT_TRUE(rested());
    line->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(flashTime(), fastFlash) << "blinks again where the focus went";
    EXPECT_TRUE(blinks(*line));
    ASSERT_TRUE(rested());
    EXPECT_EQ(paintsOverFiveBlinks(*line), 0) << "a line field's caret rests too";

    // Gone while the carets rest, it leaves them blinking as the platform asked.
    ASSERT_TRUE(rested());
    watching.reset();
    EXPECT_EQ(flashTime(), fastFlash);
}

TEST_F(CaretBlinkTimeoutTest, ACaretThatNeverBlinksIsLeftSo)
{
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const CaretBlinkTimeout watching(*qApp, 100ms);
    // It watches nothing then: a key, early or late, starts no blink.
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(flashTime(), 0);
    EXPECT_EQ(paintsOverFiveBlinks(*field->viewport()), 0);
}

} // namespace
} // namespace quorell
