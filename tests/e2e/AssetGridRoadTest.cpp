#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace quorell::e2e {
namespace {

class AssetGridRoad : public testing::TestWithParam<QSize>
{};

const QString gridRoadChecklist = QStringLiteral("Launch checklist");
const QString gridRoadNotes = QStringLiteral("Customer interview notes");
const QString gridRoadBoard = QStringLiteral("Planning board layout");

// Where a title is seen: a card's label in the grid, a row's cell in the table.
QPoint gridRoadPlace(const Person &person, const QString &title)
{
    const QList<QWidget *> labels = person.seenWithText(title);
    if (!labels.isEmpty())
        return labels.first()->mapTo(&person.window(), QPoint());
    if (const SeenItem item = person.seenItem(title))
        return person.seenRect(item).topLeft();
    return {-1, -1};
}

// Whether the titles are seen in this reading order: left to right on a
// row, rows top to bottom.
bool gridRoadSeesInOrder(const Person &person, const QStringList &titles)
{
    QPoint previous(-1, -1);
    for (const QString &title : titles) {
        const QPoint place = gridRoadPlace(person, title);
        if (place.x() < 0)
            return false;
        const bool after =
            place.y() > previous.y() + 4 || (std::abs(place.y() - previous.y()) <= 4 && place.x() > previous.x());
        if (previous.x() >= 0 && !after)
            return false;
        previous = place;
    }
    return true;
}

// A person opens their wyrle's assets, lays them out as cards, sorts them by
// name both ways, filters them down to nothing and clears the filter, and
// finds the table sorted the same way, the proposal still on top under its
// heading, and still so after going elsewhere and coming back.
TEST_P(AssetGridRoad, APersonLaysOutSortsAndFiltersTheirAssets)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-grid-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    for (const QString &title : {gridRoadChecklist, gridRoadNotes, gridRoadBoard})
        ASSERT_TRUE(person.waitUntil([&] { return person.seesText(title); }, QStringLiteral("to see ") + title));
    // The proposal comes first whatever the sort.
    EXPECT_TRUE(gridRoadSeesInOrder(person, {gridRoadChecklist, gridRoadNotes}));
    EXPECT_TRUE(gridRoadSeesInOrder(person, {gridRoadChecklist, gridRoadBoard}));
    person.look(QStringLiteral("table"));

    ASSERT_TRUE(person.click(QStringLiteral("Grid")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("AssetGridCard")).size() == 3; },
        QStringLiteral("three cards")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Needs review \u00b7 1")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Everything else")));
    for (QWidget *card : person.seenNamed(QStringLiteral("AssetGridCard")))
        EXPECT_TRUE(person.seesFully(*card)) << Person::describe(card).toStdString();
    person.look(QStringLiteral("grid"));

    // By name, in the order that was chosen (newest first reads Z to A), then A to Z.
    ASSERT_TRUE(person.choose(QStringLiteral("Sort"), QStringLiteral("Asset")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return gridRoadSeesInOrder(person, {gridRoadChecklist, gridRoadBoard, gridRoadNotes});
        },
        QStringLiteral("the cards from Z to A")));
    ASSERT_TRUE(person.choose(QStringLiteral("Sort"), QStringLiteral("A to Z")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return gridRoadSeesInOrder(person, {gridRoadChecklist, gridRoadNotes, gridRoadBoard});
        },
        QStringLiteral("the cards from A to Z")));
    person.look(QStringLiteral("sorted"));

    // No deck among them: nothing matches, and the line below says why.
    ASSERT_TRUE(person.choose(QStringLiteral("Filter"), QStringLiteral("Deck")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("No Matching Assets")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Showing Deck")));
    EXPECT_TRUE(person.seenNamed(QStringLiteral("AssetGridCard")).isEmpty());
    EXPECT_FALSE(person.seesText(gridRoadChecklist));
    person.look(QStringLiteral("no-match"));

    ASSERT_TRUE(person.click(QStringLiteral("Clear Search and Filters")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("AssetGridCard")).size() == 3; },
        QStringLiteral("the cards back")));
    EXPECT_FALSE(person.seesText(QStringLiteral("No Matching Assets")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Showing Deck")));
    EXPECT_TRUE(gridRoadSeesInOrder(person, {gridRoadChecklist, gridRoadNotes, gridRoadBoard}));
    person.look(QStringLiteral("cleared"));

    // The table keeps the sort the grid was given, each group under its
    // heading, so that both read A to Z.
    ASSERT_TRUE(person.click(QStringLiteral("List")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("AssetGridCard")).isEmpty(); },
        QStringLiteral("the table again")));
    const QStringList headedRows{QStringLiteral("Needs review \u00b7 1"), gridRoadChecklist,
        QStringLiteral("Everything else"), gridRoadNotes, gridRoadBoard};
    ASSERT_TRUE(person.waitUntil([&] { return gridRoadSeesInOrder(person, headedRows); },
        QStringLiteral("the rows from A to Z under their headings")));
    person.look(QStringLiteral("table-sorted"));

    // Away (to the wyrle's memory, or back to the narrow layout's overview)
    // and back again: the assets are sorted as they were left.
    ASSERT_TRUE(person.click(seesTheNarrowLayout(person) ? QStringLiteral("Back") : QStringLiteral("Memory")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(gridRoadBoard); }, QStringLiteral("the assets left")));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(gridRoadBoard); }, QStringLiteral("the assets again")));
    EXPECT_TRUE(person.waitUntil([&] { return gridRoadSeesInOrder(person, headedRows); },
        QStringLiteral("the rows still from A to Z")));
    person.look(QStringLiteral("sort-kept"));
}

// The cell at the end of a table row whose title is seen: its Updated cell.
SeenItem gridRoadUpdatedCell(const Person &person, const QString &title)
{
    const SeenItem row = person.seenItem(title);
    SeenItem last;
    for (const SeenItem &cell : person.seenItems()) {
        if (row && cell.view == row.view && cell.index.row() == row.index.row()
            && (!last || person.seenRect(cell).left() > person.seenRect(last).left()))
            last = cell;
    }
    return last;
}

// How long ago an Updated text says, in minutes: "Just now", "5m ago",
// "2h ago", "Yesterday", "3 days".
std::optional<qint64> gridRoadAgeMinutes(const QString &text)
{
    if (text == u"Just now")
        return 0;
    if (text == u"Yesterday")
        return 24 * 60;
    const QRegularExpressionMatch age = QRegularExpression(QStringLiteral("^(\\d+)(m ago|h ago| days)$")).match(text);
    if (!age.hasMatch())
        return std::nullopt;
    const qint64 count = age.captured(1).toLongLong();
    return age.captured(2) == u"m ago" ? count : age.captured(2) == u"h ago" ? count * 60 : count * 24 * 60;
}

enum class GridRoadArrow { none, up, down };

// Which way the sort arrow at the trailing end of that part of the window
// points, as painted: a triangle is narrow at its tip.
GridRoadArrow gridRoadArrowIn(const Person &person, const QRect &area)
{
    const QImage image = person.window().grab(area).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    const auto ink = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return std::abs(qRed(pixel) - qRed(ground)) + std::abs(qGreen(pixel) - qGreen(ground))
            + std::abs(qBlue(pixel) - qBlue(ground))
            > 60;
    };
    const auto columnHasInk = [&](int x) {
        for (int y = 0; y < image.height(); ++y)
            if (ink(x, y))
                return true;
        return false;
    };
    // The rightmost run of columns with ink, clear of the title before it.
    int right = image.width() - 1;
    while (right >= 0 && !columnHasInk(right))
        --right;
    int left = right;
    while (left > 0 && columnHasInk(left - 1))
        --left;
    QList<int> widths;
    for (int y = 0; y < image.height(); ++y) {
        int width = 0;
        for (int x = left; x <= right && right >= 0; ++x)
            width += ink(x, y);
        if (width > 0)
            widths.append(width);
    }
    if (widths.size() < 2 || widths.first() == widths.last())
        return GridRoadArrow::none;
    return widths.first() < widths.last() ? GridRoadArrow::up : GridRoadArrow::down;
}

// Whether the Updated header's arrow says the order the rows of the board
// and the notes are seen in: down for newest first, up for oldest first.
testing::AssertionResult gridRoadArrowMatchesRows(const Person &person)
{
    const SeenItem boardUpdated = gridRoadUpdatedCell(person, gridRoadBoard);
    const SeenItem notesUpdated = gridRoadUpdatedCell(person, gridRoadNotes);
    if (!boardUpdated || !notesUpdated)
        return testing::AssertionFailure() << "the two rows' Updated cells are not seen";
    const std::optional<qint64> boardAge = gridRoadAgeMinutes(boardUpdated.text);
    const std::optional<qint64> notesAge = gridRoadAgeMinutes(notesUpdated.text);
    if (!boardAge || !notesAge || *boardAge == *notesAge)
        return testing::AssertionFailure()
            << "no order in " << boardUpdated.text.toStdString() << " and " << notesUpdated.text.toStdString();
    const bool boardAbove = person.seenRect(boardUpdated).top() < person.seenRect(notesUpdated).top();
    const bool newestFirst = boardAbove == (*boardAge < *notesAge);
    // The one header over the table's sections.
    QHeaderView *header = nullptr;
    for (QHeaderView *shown : person.window().findChildren<QHeaderView *>())
        if (shown->orientation() == Qt::Horizontal && person.sees(*shown))
            header = shown;
    if (!header)
        return testing::AssertionFailure() << "no column headers seen";
    const QRect column = person.seenRect(boardUpdated);
    const QRect headers = person.seenRect(*header);
    // Inside the section, clear of its edge lines.
    const GridRoadArrow arrow = gridRoadArrowIn(person,
        QRect(column.left(), headers.top(), column.width(), headers.height()).adjusted(3, 3, -3, -3));
    const GridRoadArrow expected = newestFirst ? GridRoadArrow::down : GridRoadArrow::up;
    if (arrow == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the rows are " << (newestFirst ? "newest" : "oldest")
                                       << " first, the arrow points "
                                       << (arrow == GridRoadArrow::up            ? "up"
                                                  : arrow == GridRoadArrow::down ? "down"
                                                                                 : "nowhere");
}

// Whether the tile that leads a table row's title shows something: a
// picture, a symbol or a word, not only its empty fill. Inside the 28 by 21
// thumbnail at the start of the Asset cell, clear of its edge.
bool gridRoadTileShowsSomething(const Person &person, const QString &title)
{
    const SeenItem row = person.seenItem(title);
    if (!row)
        return false;
    const QRect cell = person.seenRect(row);
    return person.contrastOf(QRect(cell.left() + 11, cell.center().y() - 7, 22, 15)) > 1.25;
}

// The table leads each row with its asset's thumbnail or type, and its
// Updated arrow points the way the rows' dates run: down while the newest
// come first, up once the person asks for the oldest first.
TEST_P(AssetGridRoad, APersonReadsTheTableByItsTilesAndItsUpdatedColumn)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-table-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    for (const QString &title : {gridRoadChecklist, gridRoadBoard, gridRoadNotes})
        EXPECT_TRUE(person.waitUntil([&] { return gridRoadTileShowsSomething(person, title); },
            QStringLiteral("the tile of ") + title + QStringLiteral(" showing a picture or its type")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return gridRoadSeesInOrder(person, {gridRoadBoard, gridRoadNotes});
        },
        QStringLiteral("the newest first")));
    EXPECT_TRUE(gridRoadArrowMatchesRows(person));
    person.look(QStringLiteral("newest-first"));

    ASSERT_TRUE(person.choose(QStringLiteral("Sort"), QStringLiteral("Oldest First")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return gridRoadSeesInOrder(person, {gridRoadNotes, gridRoadBoard});
        },
        QStringLiteral("the oldest first")));
    EXPECT_TRUE(gridRoadArrowMatchesRows(person));
    person.look(QStringLiteral("oldest-first"));
}

// The card of a title the person sees in the grid: the widget around its label.
QWidget *gridRoadCard(const Person &person, const QString &title)
{
    for (QWidget *label : person.seenWithText(title)) {
        for (QWidget *around = label; around; around = around->parentWidget()) {
            if (around->objectName() == u"AssetGridCard")
                return around;
        }
    }
    return nullptr;
}

// Whether the window shows the board's picture (its green cards) where the
// thumbnail lies, not the placeholder's symbol.
bool gridRoadShowsBoardPicture(const Person &person, QWidget &thumbnail)
{
    const QRect seen(thumbnail.mapTo(&person.window(), QPoint()), thumbnail.size());
    const QImage image = person.window().grab(seen).toImage();
    int green = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor pixel = image.pixelColor(x, y);
            green += std::abs(pixel.red() - 0x6F) < 12 && std::abs(pixel.green() - 0x9C) < 12
                && std::abs(pixel.blue() - 0x8A) < 12;
        }
    return green > 50;
}

// The asset detail shown inside the named place (the inspector, the open
// asset's window), if it shows that asset.
bool gridRoadShowsDetailIn(const Person &person, const QString &place, const QString &assetId)
{
    for (QWidget *area : person.seenNamed(place)) {
        for (QWidget *detail : person.seenNamed(QStringLiteral("AssetDetailView"))) {
            if (area->isAncestorOf(detail) && detail->property("assetId").toString() == assetId)
                return true;
        }
    }
    return false;
}

// A person lays their assets out as cards: each shows its picture and its
// summary line; a click selects a card, ringed, and the inspector follows;
// a double click opens the asset.
TEST_P(AssetGridRoad, APersonSelectsACardAndOpensAnother)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-grid-card-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(gridRoadBoard); }, QStringLiteral("to see the board")));
    ASSERT_TRUE(person.click(QStringLiteral("Grid")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("AssetGridCard")).size() == 3; },
        QStringLiteral("three cards")));
    for (QWidget *card : person.seenNamed(QStringLiteral("AssetGridCard"))) {
        bool pictured = false;
        for (QWidget *thumbnail : person.seenNamed(QStringLiteral("AssetThumbnail")))
            pictured = pictured || (card->isAncestorOf(thumbnail) && person.seesFully(*thumbnail));
        EXPECT_TRUE(pictured) << Person::describe(card).toStdString() << " shows its thumbnail";
    }
    // The board's picture replaces its placeholder once drawn.
    ASSERT_TRUE(person.waitUntil(
        [&] {
            QWidget *board = gridRoadCard(person, gridRoadBoard);
            const QList<QWidget *> pictures =
                board ? board->findChildren<QWidget *>(QStringLiteral("AssetThumbnail")) : QList<QWidget *>();
            return !pictures.isEmpty() && gridRoadShowsBoardPicture(person, *pictures.first());
        },
        QStringLiteral("the board's preview")));
    // The first card's line under its title, in a window of any size.
    EXPECT_TRUE(person.seesText(QStringLiteral("Proposed \u00b7 Report \u00b7 Ombry, agent")));
    person.look(QStringLiteral("cards"));

    QWidget *board = gridRoadCard(person, gridRoadBoard);
    ASSERT_TRUE(board);
    const QString boardId = board->property("assetId").toString();
    ASSERT_TRUE(person.click(person.seenWithTextInside(*board, gridRoadBoard).value(0)));
    ASSERT_TRUE(
        person.waitUntil([&] { return gridRoadShowsDetailIn(person, QStringLiteral("asset-inspector"), boardId); },
            QStringLiteral("the inspector on the board")));
    person.look(QStringLiteral("selected"));

    // Beside the inspector a narrow window's grid may hold one column: the
    // notes are further down.
    ASSERT_TRUE(gridRoadCard(person, gridRoadNotes)
        || person.scrollUntil(
            person.seenNamed(QStringLiteral("asset-grid")).value(0), -1,
            [&] { return gridRoadCard(person, gridRoadNotes) != nullptr; }, QStringLiteral("the notes' card")));
    QWidget *notes = gridRoadCard(person, gridRoadNotes);
    ASSERT_TRUE(notes);
    const QString notesId = notes->property("assetId").toString();
    ASSERT_TRUE(person.doubleClick(person.seenWithTextInside(*notes, gridRoadNotes).value(0)));
    ASSERT_TRUE(
        person.waitUntil([&] { return gridRoadShowsDetailIn(person, QStringLiteral("asset-open-asset"), notesId); },
            QStringLiteral("the notes opened")));
    // The open asset leaves the inspector's Close button whole beside it;
    // in a window too narrow for both it covers the button whole, never a
    // part of its words.
    const QPointer<QWidget> closeInspector = person.waitToSee(QStringLiteral("Close Inspector"));
    ASSERT_TRUE(closeInspector);
    EXPECT_EQ(person.seenRect(*closeInspector).size(), closeInspector->size()) << "its whole text is seen";
    const QRect closeOnScreen(closeInspector->mapToGlobal(QPoint()), closeInspector->size());
    for (QWidget *opened : person.seenNamed(QStringLiteral("asset-open-asset"))) {
        const QRect openOnScreen = opened->window()->frameGeometry();
        if (seesTheNarrowLayout(person))
            EXPECT_TRUE(openOnScreen.contains(closeOnScreen) || !openOnScreen.intersects(closeOnScreen))
                << "the open asset covers a part of it";
        else
            EXPECT_FALSE(openOnScreen.intersects(closeOnScreen)) << "the open asset covers it";
    }
    person.look(QStringLiteral("opened"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("asset-open-asset-done")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("asset-open-asset")).isEmpty(); },
        QStringLiteral("the open asset closed")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetGridRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
