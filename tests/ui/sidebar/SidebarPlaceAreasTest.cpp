/*
 * Puts the sidebar's top and bottom place areas into one column and checks their sizes, texts,
 * colours and clicks. A click travels from a row or button through a callback that appends a line
 * of text to a shared list, so a test compares plain strings in click order. State goes the other
 * way: the tests push selection, waiting, unread and account name in through setters, while the
 * wyrle picked in the navigator decides which icon buttons exist. Each test calls showAreas before
 * anything else, because the area pointers are null until then.
 */
#include "ui/sidebar/SidebarPlaceAreas.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/sidebar/WyrleSwitcherFixture.h"
#include "ui/design/ColorContrast.h"
#include "ui/design/ThemeApplier.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "ui/sidebar/SidebarPlaceList.h"
#include "ui/sidebar/SidebarPlacesRow.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Kind = ShellSidebarItem::Kind;
using test::switcherWyrle;

// The switch has no default, so a compiler that warns about unhandled enumerators will point at a
// newly added kind. Thread breaks out to the final return, which also gives non-void control paths
// a value.
QString placesKindName(Kind kind)
{
    switch (kind) {
    case Kind::overview:
        return QStringLiteral("overview");
    case Kind::tasks:
        return QStringLiteral("tasks");
    case Kind::memory:
        return QStringLiteral("memory");
    case Kind::agents:
        return QStringLiteral("agents");
    case Kind::people:
        return QStringLiteral("people");
    case Kind::assets:
        return QStringLiteral("assets");
    case Kind::connectedApps:
        return QStringLiteral("connectedApps");
    case Kind::automations:
        return QStringLiteral("automations");
    case Kind::activity:
        return QStringLiteral("activity");
    case Kind::onMe:
        return QStringLiteral("onMe");
    case Kind::thread:
        break;
    }
    return QStringLiteral("thread");
}

// Entry points other than the two expected here become "other", so a click reported from the wrong
// place shows up as a readable mismatch such as "tasks other".
QString placesEntryName(AnalyticsEntryPoint entryPoint)
{
    switch (entryPoint) {
    case AnalyticsEntryPoint::sidebar:
        return QStringLiteral("sidebar");
    case AnalyticsEntryPoint::placesRow:
        return QStringLiteral("placesRow");
    default:
        return QStringLiteral("other");
    }
}

// Titles come from the accessible names and keep the order of buttons(), so comparing the list
// checks names, count and order together.
QStringList placeButtonTitles(const SidebarPlacesRow &row)
{
    QStringList titles;
    for (const SidebarPlaceIconButton *button : row.buttons())
        titles << button->accessibleName();
    return titles;
}

// Both areas in a 260-pixel sidebar column, over the switcher of the
// fixture; the selection setter writes "<item> <entry point>" into `chosen`
// and the account row "settings <entry point>".
class SidebarPlaceAreasTest : public test::WyrleSwitcherFixture
{
protected:
    // The wyrles are listed before one is selected, so "w1" is there to be found. Garden keeps the
    // helper's default type and Club is shared, which is the difference the compact row test
    // relies on.
    void SetUp() override
    {
        WyrleSwitcherFixture::SetUp();
        wyrles = {switcherWyrle("w1", "Garden"), switcherWyrle("w2", "Club", false, WyrleType::shared)};
        navigator->selectWyrle(QStringLiteral("w1"));
    }

    // The top area was built with a reference to the fixture's switcher, so the widgets are
    // destroyed before the fixture takes its own objects down.
    void TearDown() override
    {
        column.reset();
        WyrleSwitcherFixture::TearDown();
    }

    // May be called again within one test: the new column replaces and deletes the old one with
    // its children, so pointers to earlier rows or buttons dangle. The `chosen` list is not
    // cleared by this.
    void showAreas(ColorScheme scheme = ColorScheme::light)
    {
        column = std::make_unique<QWidget>();
        QPalette palette = stoneWidgetPalette(scheme);
        // The Window role gets the selection colour, and the auto fill paints it behind both
        // areas, so grabs show them on that background.
        palette.setColor(QPalette::Window, stoneColor(StoneColor::selection, scheme));
        column->setPalette(palette);
        column->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(column.get());
        layout->setContentsMargins(0, 8, 0, 0);
        layout->setSpacing(0);
        // Both areas report through this one callback, which puts their clicks into a single list
        // in the order they were made.
        const SidebarSelect select = [this](const ShellSidebarItem &item, AnalyticsEntryPoint entryPoint) {
            chosen << placesKindName(item.kind) + QLatin1Char(' ') + placesEntryName(entryPoint);
        };
        // The column is the parent and owns both areas; these raw pointers are valid only as long
        // as it lives.
        top = new SidebarTopArea(*switcher, select, column.get());
        bottom = new SidebarBottomArea(
            select,
            [this](AnalyticsEntryPoint entryPoint) {
                chosen << QStringLiteral("settings ") + placesEntryName(entryPoint);
            },
            column.get());
        layout->addWidget(top);
        // The stretch takes the spare height, which keeps one area at the top and the other at the
        // bottom.
        layout->addStretch(1);
        layout->addWidget(bottom);
        column->resize(260, 420);
        column->show();
        // Pending show and layout events run here, so a test can read geometry as soon as this
        // returns.
        test::pumpEvents();
    }

    // Gives null when the column has no such button. Callers use the result unchecked, so the
    // selected wyrle must be one that has the place.
    SidebarPlaceIconButton *placeButton(const char *objectName) const
    {
        return column->findChild<SidebarPlaceIconButton *>(QString::fromUtf8(objectName));
    }

    std::unique_ptr<QWidget> column;
    SidebarTopArea *top = nullptr;
    SidebarBottomArea *bottom = nullptr;
    QStringList chosen;
};

TEST_F(SidebarPlaceAreasTest, ThePlaceListsAreFixedBlocksOfRows)
{
    showAreas();
    // The row height is asked of the list itself, so the test pins no pixel count. The top list
    // must then be two rows high and the bottom one three, which adds up to the five rows looked
    // up below.
    const int rowHeight = SidebarPlaceList::rowHeight(top->places());
    EXPECT_EQ(top->places()->height(), 2 * rowHeight);
    EXPECT_EQ(bottom->places()->height(), 3 * rowHeight);
    for (const char *name :
        {"sidebar-overview", "sidebar-tasks", "sidebar-activity", "sidebar-on-me", "sidebar-account"}) {
        auto *row = column->findChild<SidebarLabelRow *>(QString::fromUtf8(name));
        ASSERT_TRUE(row) << name;
        EXPECT_EQ(row->height(), rowHeight) << name;
    }
    EXPECT_EQ(column->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-on-me"))->title(), QStringLiteral("On me"));
}

// Five rows are clicked but four entries are expected: Overview is already selected, so its click
// must leave nothing in the list. The exact comparison would fail on an extra "overview sidebar".
TEST_F(SidebarPlaceAreasTest, ListRowsChooseWithTheSidebarEntryPointButNotTheSelectedOne)
{
    showAreas();
    top->setSelection(ShellSidebarItem{Kind::overview});
    bottom->setSelection(ShellSidebarItem{Kind::overview});
    auto *overview = column->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-overview"));
    EXPECT_TRUE(overview->isSelected());
    // The selected state must also reach assistive technology, not just the widget's own flag.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(overview)->state().selected);

    QTest::mouseClick(overview, Qt::LeftButton);
    QTest::mouseClick(column->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-tasks")), Qt::LeftButton);
    QTest::mouseClick(column->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-activity")), Qt::LeftButton);
    QTest::mouseClick(column->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-on-me")), Qt::LeftButton);
    QTest::mouseClick(bottom->accountRow(), Qt::LeftButton);
    EXPECT_EQ(chosen,
        (QStringList{QStringLiteral("tasks sidebar"), QStringLiteral("activity sidebar"),
            QStringLiteral("onMe sidebar"), QStringLiteral("settings sidebar")}));
}

// Unlike the list rows, the icon buttons report the placesRow entry point, and a click on the
// selected one still counts.
TEST_F(SidebarPlaceAreasTest, TheCompactRowFollowsTheWyrleAndAlwaysChooses)
{
    showAreas();
    EXPECT_EQ(placeButtonTitles(*top->placesRow()),
        (QStringList{QStringLiteral("Memory"), QStringLiteral("Agents"), QStringLiteral("Assets"),
            QStringLiteral("Connections"), QStringLiteral("Automations")}));

    navigator->selectWyrle(QStringLiteral("w2"));
    test::pumpEvents();
    EXPECT_EQ(placeButtonTitles(*top->placesRow()),
        (QStringList{QStringLiteral("Memory"), QStringLiteral("Agents"), QStringLiteral("People"),
            QStringLiteral("Assets"), QStringLiteral("Connections"), QStringLiteral("Automations")}))
        << "People third in a shared wyrle";

    top->setSelection(ShellSidebarItem{Kind::memory});
    EXPECT_TRUE(placeButton("sidebar-place-memory")->isSelected());
    EXPECT_EQ(placeButton("sidebar-place-memory")->toolTip(), QStringLiteral("Memory"));
    // The place already shown is chosen again: the section reopens.
    QTest::mouseClick(placeButton("sidebar-place-memory"), Qt::LeftButton);
    // This button exists because w2 is selected; the row for w1 above has no People.
    QTest::mouseClick(placeButton("sidebar-place-people"), Qt::LeftButton);
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("memory placesRow"), QStringLiteral("people placesRow")}));

    // Nothing highlighted (a settings page): no row and no button shows selected.
    top->setSelection(std::nullopt);
    for (const SidebarPlaceIconButton *button : top->placesRow()->buttons())
        EXPECT_FALSE(button->isSelected());
    EXPECT_FALSE(column->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-overview"))->isSelected());
}

// In the active window the selected button has an accent fill with button text ink. In an inactive
// one the fill turns unemphasised and the ink becomes the accent.
TEST_F(SidebarPlaceAreasTest, SelectionColoursFollowTheWindowsKeyState)
{
    showAreas();
    top->setSelection(ShellSidebarItem{Kind::assets});
    SidebarPlaceIconButton *assets = placeButton("sidebar-place-assets");
    const QColor accent = stoneColor(StoneColor::accent, ColorScheme::light);

    // Qt is told directly which window is active, and the assertion stops the test if that did not
    // take effect, since the colours below depend on it.
    QApplication::setActiveWindow(column.get());
    ASSERT_TRUE(assets->isActiveWindow());
    EXPECT_EQ(assets->fill(), accent);
    EXPECT_EQ(assets->symbolInk(), stoneColor(StoneColor::buttonText, ColorScheme::light));
    EXPECT_EQ(placeButton("sidebar-place-memory")->fill(), std::nullopt);
    EXPECT_EQ(placeButton("sidebar-place-memory")->symbolInk(), accent);
    const QImage key = assets->grab().toImage();
    // Sampled near the left edge at half height, this pixel ties the reported fill to what is
    // really painted.
    EXPECT_TRUE(test::nearColor(key.pixelColor(3, key.height() / 2), accent));
    test::saveGrab(*column, QStringLiteral("SidebarPlaceAreas-key"));

    QApplication::setActiveWindow(nullptr);
    ASSERT_FALSE(assets->isActiveWindow());
    EXPECT_EQ(assets->symbolInk(), accent) << "the accent stays on the unemphasised fill";
    EXPECT_EQ(assets->fill(), unemphasizedSelectionColor().light);
    test::saveGrab(*column, QStringLiteral("SidebarPlaceAreas-notKey"));
}

// Waiting outranks unread: when both are set, the waiting mark shows, the dot is hidden and the
// text speaks of waiting.
TEST_F(SidebarPlaceAreasTest, TheActivityRowWaitsBeforeItCountsUnread)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        showAreas(scheme);
        auto *activity = column->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-activity"));
        auto *waiting = activity->findChild<WaitingMark *>();
        auto *dot = activity->findChild<ActivityDot *>();
        // Qt caches and owns this interface, so it is not deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(activity);
        struct Case
        {
            bool waiting;
            bool unread;
            bool markShown;
            bool dotShown;
            QString value;
        };
        const QList<Case> cases{
            {false, false, false, false, QString()},
            {false, true, false, true, QStringLiteral("New items")},
            {true, true, true, false, QStringLiteral("Waiting for you")},
        };
        // The cases run in order on the same row, so the third also checks that the dot shown by
        // the second goes away again.
        for (const Case &c : cases) {
            bottom->setHasWaitingConversation(c.waiting);
            bottom->setHasUnreadActivity(c.unread);
            // isVisibleTo looks at hiding below the row, so the answer does not depend on whether
            // the window itself is on screen.
            EXPECT_EQ(waiting->isVisibleTo(activity), c.markShown) << c.waiting << c.unread;
            EXPECT_EQ(dot->isVisibleTo(activity), c.dotShown) << c.waiting << c.unread;
            EXPECT_EQ(accessible->text(QAccessible::Value), c.value) << c.waiting << c.unread;
            // AT-SPI carries a button's name and description, never its value text.
            EXPECT_EQ(accessible->text(QAccessible::Description), c.value) << c.waiting << c.unread;
        }
        EXPECT_GT(waiting->geometry().left(), activity->width() / 2) << "the mark sits at the row's end";
        bottom->setAccountName(QStringLiteral("ada@example.com"));
        EXPECT_EQ(bottom->accountRow()->title(), QStringLiteral("ada@example.com"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(bottom->accountRow())->text(QAccessible::Description),
            QStringLiteral("Opens Settings"));
        bottom->setSelection(ShellSidebarItem{Kind::onMe});
        test::saveGrab(*column,
            scheme == ColorScheme::dark ? QStringLiteral("SidebarPlaceAreas-dark")
                                        : QStringLiteral("SidebarPlaceAreas-light"));
    }
}

// On the Activity row chosen in a key window, its mark stands out 3:1 from
// the row's fill, light or dark, the dot and the waiting square alike.
TEST_F(SidebarPlaceAreasTest, TheActivityRowsMarkStandsOutOnItsSelection)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const bool waiting : {false, true}) {
            SCOPED_TRACE(testing::Message()
                << (scheme == ColorScheme::dark ? "dark" : "light") << (waiting ? " waiting" : " unread"));
            showAreas(scheme);
            QApplication::setActiveWindow(column.get());
            // Unread is set in both rounds, so `waiting` alone decides which mark appears.
            bottom->setHasWaitingConversation(waiting);
            bottom->setHasUnreadActivity(true);
            bottom->setSelection(ShellSidebarItem{Kind::activity});
            auto *activity = column->findChild<SidebarLabelRow *>(QStringLiteral("sidebar-activity"));
            // Without a key window the row would have a different fill, and the contrast would be
            // measured against the wrong colour.
            ASSERT_TRUE(activity->isSelected() && activity->windowIsKey());
            // The cast gives both branches a common type, as the two marks are unrelated pointer
            // types to the conditional operator.
            QWidget *mark = waiting ? static_cast<QWidget *>(activity->findChild<WaitingMark *>())
                                    : activity->findChild<ActivityDot *>();
            ASSERT_TRUE(mark->isVisible());
            const QImage row = activity->grab().toImage();
            const QPoint centre = mark->geometry().center();
            EXPECT_GE(contrastRatio(row.pixelColor(centre), activity->selectionFill()), 3.0);
            test::saveGrab(*column,
                scheme == ColorScheme::dark ? QStringLiteral("SidebarPlaceAreas-activity-dark")
                                            : QStringLiteral("SidebarPlaceAreas-activity-light"));
        }
    }
}

} // namespace
} // namespace quorell
