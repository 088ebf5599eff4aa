#include "ui/focus/ReadingOrder.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A window whose Tab goes in reading order, as the app's windows do.
class ReadingOrderWindow final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    bool focusNextPrevChild(bool next) override { return moveFocusInReadingOrder(*this, next); }
};

QPushButton *readingOrderButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromLatin1(name), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QStringList readingOrderNames(const QList<QWidget *> &stops)
{
    QStringList names;
    for (const QWidget *stop : stops)
        names.append(stop->objectName());
    return names;
}

// Made in the order a screen that grows makes its parts: the bar at the
// foot first, then the page above it, the toolbar last; the right column's
// rows before the left's, a row made again, one hidden, one disabled, one
// that takes no focus and a field whose focus goes to its proxy.
class ReadingOrderTest : public ::testing::Test
{
protected:
    ReadingOrderTest()
    {
        auto *column = new QVBoxLayout(&window);
        auto *foot = new QWidget(&window);
        auto *footRow = new QHBoxLayout(foot);
        footRow->addWidget(readingOrderButton("attach", foot));
        footRow->addWidget(readingOrderButton("send", foot));
        auto *page = new QWidget(&window);
        auto *columns = new QHBoxLayout(page);
        auto *left = new QWidget(page);
        auto *right = new QWidget(page);
        auto *rightRows = new QVBoxLayout(right);
        rightRows->addWidget(readingOrderButton("right-1", right));
        rightRows->addWidget(readingOrderButton("right-2", right));
        auto *leftRows = new QVBoxLayout(left);
        QPushButton *first = readingOrderButton("left-1", left);
        leftRows->addWidget(first);
        leftRows->addWidget(readingOrderButton("left-2", left));
        auto *hidden = readingOrderButton("hidden", left);
        leftRows->addWidget(hidden);
        hidden->hide();
        auto *disabled = readingOrderButton("disabled", left);
        leftRows->addWidget(disabled);
        disabled->setEnabled(false);
        auto *inert = readingOrderButton("no-focus", left);
        leftRows->addWidget(inert);
        inert->setFocusPolicy(Qt::NoFocus);
        auto *proxied = new QWidget(left);
        proxied->setObjectName(QStringLiteral("proxied"));
        proxied->setFocusPolicy(Qt::StrongFocus);
        auto *field = new QLineEdit(proxied);
        field->setObjectName(QStringLiteral("field"));
        (new QVBoxLayout(proxied))->addWidget(field);
        proxied->setFocusProxy(field);
        leftRows->addWidget(proxied);
        // Made again, it stands where the old one stood.
        delete first;
        leftRows->insertWidget(0, readingOrderButton("left-1", left));
        columns->addWidget(left);
        columns->addWidget(right);
        auto *toolbar = new QWidget(&window);
        auto *tools = new QHBoxLayout(toolbar);
        tools->addWidget(readingOrderButton("toggle", toolbar));
        tools->addStretch(1);
        tools->addWidget(readingOrderButton("details", toolbar));
        column->addWidget(toolbar);
        column->addWidget(page, 1);
        column->addWidget(foot);
        window.resize(480, 360);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }

    ~ReadingOrderTest() override { QApplication::setActiveWindow(nullptr); }

    QWidget &part(const char *name) { return *window.findChild<QWidget *>(QString::fromLatin1(name)); }

    ReadingOrderWindow window;
};

const QStringList kReadingOrder{QStringLiteral("toggle"), QStringLiteral("details"), QStringLiteral("left-1"),
    QStringLiteral("left-2"), QStringLiteral("field"), QStringLiteral("right-1"), QStringLiteral("right-2"),
    QStringLiteral("attach"), QStringLiteral("send")};

TEST_F(ReadingOrderTest, StopsAreReadLineByLineAndEachColumnWhole)
{
    EXPECT_EQ(readingOrderNames(tabStopsInReadingOrder(window)), kReadingOrder);
    // Mirrored, the page reads from its right edge, where its first parts now stand.
    window.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    ASSERT_GT(part("toggle").x(), part("details").x());
    EXPECT_EQ(readingOrderNames(tabStopsInReadingOrder(window)), kReadingOrder);
}

TEST_F(ReadingOrderTest, TabAndShiftTabGoRoundTheWindowInThatOrder)
{
    part("send").setFocus();
    QStringList forward;
    for (int press = 0; press < kReadingOrder.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(forward, kReadingOrder);
    QStringList backward;
    for (int press = 0; press < kReadingOrder.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(backward,
        QStringList(kReadingOrder.mid(kReadingOrder.size() - 1)) + kReadingOrder.mid(0, kReadingOrder.size() - 1));
}

// A part hidden with the focus in it (a card loaded and made again) hands
// the focus on to the stop after where it stood, not to the window's first.
TEST_F(ReadingOrderTest, APartHiddenWithTheFocusHandsItToTheNextStop)
{
    part("left-2").setFocus();
    part("left-2").hide();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("field"));
    part("field").parentWidget()->parentWidget()->hide();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("right-1"));
}

// A stop in a page scrolled away is brought into view as Tab reaches it.
TEST(ReadingOrder, TheStopReachedIsScrolledIntoView)
{
    ReadingOrderWindow window;
    auto *layout = new QVBoxLayout(&window);
    QPushButton *top = readingOrderButton("top", &window);
    layout->addWidget(top);
    auto *scroll = new QScrollArea(&window);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget;
    auto *rows = new QVBoxLayout(page);
    for (int row = 0; row < 30; ++row)
        rows->addWidget(new QLabel(QStringLiteral("line %1").arg(row), page));
    QPushButton *far = readingOrderButton("far", page);
    rows->addWidget(far);
    scroll->setWidget(page);
    layout->addWidget(scroll);
    window.resize(240, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    top->setFocus();
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);
    QTest::keyClick(top, Qt::Key_Tab);
    EXPECT_TRUE(far->hasFocus());
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    QApplication::setActiveWindow(nullptr);
}

} // namespace
} // namespace quorell
