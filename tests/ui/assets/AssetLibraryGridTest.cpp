// The library's grid and table as a person uses them: cards made only for
// what is in view, clicks, double clicks, the keyboard, and the table's
// header and rows writing the library's sort and selection.

#include "tests/support/FakeClock.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/assets/AssetLibraryFixture.h"
#include "ui/assets/AssetGridCard.h"
#include "ui/assets/AssetLibraryGrid.h"
#include "ui/assets/AssetLibrarySectionTable.h"
#include "ui/assets/AssetLibraryTable.h"
#include "viewmodels/assets/AssetLibraryListing.h"
#include "viewmodels/assets/AssetLibraryTableModel.h"

#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace quorell;
using namespace quorell::test;

namespace {

// Drives the grid and the table with mouse and key events and checks the widgets against the
// library model. Both fixtures load a list of generated assets into the model, turn it into
// sections with AssetLibraryListing and hand those to the view. The grid reports what the user
// does through signals, which the tests spy on. The table writes the sort order and the selection
// into the model, and its fixture carries the model's changes back to it. Clicks go to the window
// at mapped positions, so Qt finds the widget under the pointer itself.
QList<Asset> gridTestAssets(int count, int proposed)
{
    QList<Asset> assets;
    const QDateTime newest(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        // The first assets are the proposed ones: with 5 and 3, a0 to a2 are proposed and a3 and
        // a4 are drafts.
        Asset asset = libraryAsset(QStringLiteral("a%1").arg(i), QStringLiteral("Asset %1").arg(i),
            i < proposed ? AssetStatus::proposed : AssetStatus::draft);
        asset.type = AssetType{u"chart"_qs};
        // Each asset is a minute older than the one before, so newest first is also the order of
        // the ids: a0 at 10:00, a1 at 9:59.
        asset.updatedAt = newest.addSecs(-qint64(i) * 60);
        assets.append(asset);
    }
    return assets;
}

// The centre in window coordinates, the form in which clicks are sent to a window handle.
QPoint gridTestCentre(QWidget &widget)
{
    return widget.mapTo(widget.window(), widget.rect().center());
}

} // namespace

class AssetLibraryGridTest : public AssetLibraryTest
{
protected:
    void SetUp() override
    {
        AssetLibraryTest::SetUp();
        // The callback asks the model at the time of each call, so the model has to outlive the
        // grid; TearDown resets the grid first for that reason.
        grid = std::make_unique<AssetLibraryGrid>([this](const Asset &asset) { return model->availability(asset); },
            test::plainAssetCardViews().thumbnail);
        grid->resize(820, 620);
    }
    void TearDown() override
    {
        grid.reset();
        AssetLibraryTest::TearDown();
    }

    // The sections are set before the grid is shown. A failed ASSERT here ends only this helper,
    // and the test that called it goes on.
    void show(const QList<Asset> &assets)
    {
        ASSERT_TRUE(loadWith(assets));
        grid->setSections(AssetLibraryListing::of(*model).sections());
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    // Looks only among the cards the grid has placed, so null is the normal answer for an asset
    // scrolled out of reach.
    AssetGridCard *card(const QString &assetId) const
    {
        for (AssetGridCard *each : grid->placedCards()) {
            if (each->assetId() == assetId && each->isVisible())
                return each;
        }
        return nullptr;
    }

    AppTheme theme;
    std::unique_ptr<AssetLibraryGrid> grid;
};

TEST_F(AssetLibraryGridTest, TwoTitledSectionsShowTheirCardsInOrder)
{
    show(gridTestAssets(5, 3));
    EXPECT_TRUE(test::unnamedScrollStopsIn(*grid).isEmpty()) << "Tab goes to the cards, not to the grid";
    QStringList titles;
    // Only the direct children: the section titles lie on the grid's widget itself, while the
    // labels within a card are deeper down and would otherwise be counted.
    for (QLabel *label : grid->widget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->isVisible())
            titles.append(label->text());
    }
    EXPECT_EQ(titles, (QStringList{u"Needs review \u00b7 3"_qs, u"Everything else"_qs}));
    QStringList order;
    for (AssetGridCard *each : grid->placedCards())
        order.append(each->assetId());
    EXPECT_EQ(order, (QStringList{u"a0"_qs, u"a1"_qs, u"a2"_qs, u"a3"_qs, u"a4"_qs}));
    // Four columns at 820: the three proposed ones fill one row, the others start a new one.
    EXPECT_EQ(card(u"a0"_qs)->y(), card(u"a2"_qs)->y());
    // The first row has room for a fourth card: four columns of at least 180 with three gaps of 16
    // take 768 of the 788 inside the insets. The fourth asset still goes below, because it belongs
    // to the other section.
    EXPECT_GT(card(u"a3"_qs)->y(), card(u"a2"_qs)->y());
    EXPECT_EQ(card(u"a3"_qs)->x(), card(u"a0"_qs)->x());
    EXPECT_EQ(card(u"a0"_qs)->objectName(), u"AssetGridCard"_qs);
    grabAndSave(*grid, u"asset-grid-sections"_qs);
}

TEST_F(AssetLibraryGridTest, AThousandsLongGridMakesCardsOnlyForWhatIsInView)
{
    show(gridTestAssets(3000, 0));
    const qsizetype placed = grid->placedCards().size();
    EXPECT_GT(placed, 0);
    // Sixty cards would be fifteen rows of four, while the whole list has 750 rows; the bound is
    // loose, so the exact height of a card does not matter.
    EXPECT_LT(placed, 60) << "cards for the rows in view and one row beyond";

    // The window's activation may focus the first card, which the grid keeps
    // in place while scrolling: the focus stays on the grid here.
    grid->setFocus(Qt::OtherFocusReason);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // Lets the events caused by the scroll run before any card is looked up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(card(u"a2999"_qs)) << "the last card is made once scrolled to";
    EXPECT_FALSE(card(u"a0"_qs));
    EXPECT_LT(grid->placedCards().size(), 60);
}

TEST_F(AssetLibraryGridTest, ClicksSelectDoubleClicksOpenAndAReusedCardTellsItsOwnAsset)
{
    show(gridTestAssets(200, 0));
    QSignalSpy clicked(grid.get(), &AssetLibraryGrid::cardClicked);
    QSignalSpy opened(grid.get(), &AssetLibraryGrid::cardDoubleClicked);
    AssetGridCard *first = card(u"a1"_qs);
    ASSERT_TRUE(first);
    QTest::mouseClick(grid->windowHandle(), Qt::LeftButton, {}, gridTestCentre(*first));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toString(), u"a1"_qs);

    // Scrolled far down, the same widgets stand for other assets.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    // Takes the first card that lies wholly in view. The placed cards include some beyond the
    // edge, where a click at the centre would miss them.
    AssetGridCard *deep = nullptr;
    for (AssetGridCard *each : grid->placedCards()) {
        if (!deep && grid->viewport()->rect().contains(QRect(each->mapTo(grid->viewport(), QPoint()), each->size())))
            deep = each;
    }
    ASSERT_TRUE(deep);
    ASSERT_NE(deep->assetId(), u"a1"_qs);
    // Copied before the double click, so the comparison does not depend on what the card stands
    // for afterwards.
    const QString deepId = deep->assetId();
    QTest::mouseDClick(grid->windowHandle(), Qt::LeftButton, {}, gridTestCentre(*deep));
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last().first().toString(), deepId);
}

TEST_F(AssetLibraryGridTest, TheSelectionMarksItsCardAndArrowsMoveTheFocus)
{
    show(gridTestAssets(8, 3));
    grid->setSelectedAssetId(u"a4"_qs);
    EXPECT_TRUE(card(u"a4"_qs)->isSelected());
    EXPECT_FALSE(card(u"a0"_qs)->isSelected());

    QSignalSpy focused(grid.get(), &AssetLibraryGrid::cardFocused);
    QSignalSpy returned(grid.get(), &AssetLibraryGrid::cardReturnPressed);
    // a2 is the last of the three proposed cards, so one step to the right has to leave its
    // section.
    ASSERT_TRUE(grid->focusCard(u"a2"_qs));
    QTest::keyClick(grid->windowHandle(), Qt::Key_Right);
    EXPECT_TRUE(card(u"a3"_qs)->hasFocus()) << "the row's end leads into the next section";
    QTest::keyClick(grid->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(returned.size(), 1);
    EXPECT_EQ(returned.first().first().toString(), u"a3"_qs);
    // The last entry is read, since the focus on a2 may have been reported before it.
    EXPECT_EQ(focused.last().first().toString(), u"a3"_qs);
    EXPECT_FALSE(grid->focusCard(u"missing"_qs));
}

class AssetLibraryTableTest : public AssetLibraryTest
{
protected:
    void SetUp() override
    {
        AssetLibraryTest::SetUp();
        table = std::make_unique<AssetLibraryTable>(*model, clock, test::plainAssetCardViews().thumbnail);
        table->resize(820, 400);
        connect();
    }
    void TearDown() override
    {
        table.reset();
        AssetLibraryTest::TearDown();
    }
    // Closes the circle between table and model: the table writes a click into the model, the
    // model signals the change, and this passes it back to the table. Without it a header click
    // would change the sort order but leave the rows as they were.
    void connect()
    {
        // Qualified because a bare connect would find this method. With the table as context
        // object the connection ends when the table is destroyed, so the lambda cannot reach a
        // table that is gone.
        QObject::connect(model.get(), &AssetLibraryViewModel::changed, table.get(), [this](auto field) {
            if (field == AssetLibraryViewModel::Field::sortOrder) {
                table->showSortOrder();
                // The sections are built anew, since their rows carry the order; a change of
                // selection leaves the rows alone.
                table->setSections(AssetLibraryListing::of(*model).sections());
            } else if (field == AssetLibraryViewModel::Field::selectedAssetId)
                table->showSelection();
        });
    }
    void show(const QList<Asset> &assets)
    {
        ASSERT_TRUE(loadWith(assets));
        table->setSections(AssetLibraryListing::of(*model).sections());
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }
    // The section's table that shows the asset.
    AssetLibrarySectionTable *sectionOf(const QString &id) const
    {
        // rowOf gives an optional, so this asks whether the asset is there; row 0 counts as found.
        for (AssetLibrarySectionTable *section : table->sectionTables()) {
            if (section->tableModel().rowOf(id))
                return section;
        }
        return nullptr;
    }
    // The cell's rectangle in the table's own coordinates, mapped from the section's viewport. The
    // asset must be in one of the sections: the results of sectionOf and rowOf are dereferenced
    // directly.
    QRect rowRect(const QString &id, int column = 0) const
    {
        const AssetLibrarySectionTable *section = sectionOf(id);
        const QRect cell = section->visualRect(section->tableModel().index(*section->tableModel().rowOf(id), column));
        return QRect(section->viewport()->mapTo(table.get(), cell.topLeft()), cell.size());
    }
    QPoint rowCentre(const QString &id, int column = 0) const { return rowRect(id, column).center(); }
    // Here a section is a column of the header, in Qt's sense. The middle is aimed at because a
    // press near an edge would start to resize the column.
    QPoint headerCentre(int section) const
    {
        QHeaderView *header = table->horizontalHeader();
        return header->mapTo(table.get(),
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
    }
    QStringList shownIds() const
    {
        QStringList ids;
        for (const AssetLibrarySectionTable *section : table->sectionTables()) {
            for (const Asset &asset : section->tableModel().assets())
                ids.append(asset.id);
        }
        return ids;
    }
    // The headings shown, in the order a screen reader meets them among the
    // sections' tables (by their names).
    QStringList readOrder() const
    {
        QStringList read;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(table->widget());
        for (int child = 0; child < list->childCount(); ++child) {
            QAccessibleInterface *shown = list->child(child);
            // Hidden children are passed over. Each entry joins the role's number and the name, so
            // a heading and a table with the same name stay distinct.
            if (!shown->state().invisible)
                read.append(QString::number(shown->role()) + u' ' + shown->text(QAccessible::Name));
        }
        return read;
    }

    AppTheme theme;
    FakeClock clock;
    std::unique_ptr<AssetLibraryTable> table;
};

TEST_F(AssetLibraryTableTest, AHeaderClickWritesItsComparatorAndProposedRowsStayFirst)
{
    QList<Asset> assets = gridTestAssets(5, 2);
    // The proposed pair is Zeta and Alpha, the rest Mid, Beta and Omega. Ascending gives a1, a0,
    // then a3, a2, a4, with Zeta still ahead of Beta; descending turns each group around within
    // itself.
    assets[0].title = u"Zeta"_qs;
    assets[1].title = u"Alpha"_qs;
    assets[2].title = u"Mid"_qs;
    assets[3].title = u"Beta"_qs;
    assets[4].title = u"Omega"_qs;
    show(assets);
    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, headerCentre(AssetLibraryTableModel::assetColumn));
    ASSERT_FALSE(model->sortOrder().isEmpty());
    EXPECT_EQ(model->sortOrder().first(), (AssetSortDescriptor{AssetSortField::title, SortDirection::ascending}));
    EXPECT_EQ(shownIds(), (QStringList{u"a1"_qs, u"a0"_qs, u"a3"_qs, u"a2"_qs, u"a4"_qs}));

    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, headerCentre(AssetLibraryTableModel::assetColumn));
    EXPECT_EQ(model->sortOrder().first(), (AssetSortDescriptor{AssetSortField::title, SortDirection::descending}));
    EXPECT_EQ(shownIds(), (QStringList{u"a0"_qs, u"a1"_qs, u"a4"_qs, u"a2"_qs, u"a3"_qs}));

    // A column dragged narrower stops at its own minimum, in every section.
    table->horizontalHeader()->resizeSection(AssetLibraryTableModel::typeColumn, 20);
    // Asked for 20, the column stays at 90, and the same column in each section has to follow the
    // header.
    EXPECT_EQ(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 90);
    for (const AssetLibrarySectionTable *section : table->sectionTables())
        EXPECT_EQ(section->columnWidth(AssetLibraryTableModel::typeColumn), 90);

    // In a narrow table the other columns give way before the Asset column does.
    table->resize(470, 400);
    // Three widths trace the rule: at 470 Type is still at its minimum of 90, at 540 it has part
    // of the room up to 120, and at 1000 it reaches 120. The Asset column has at least 180 at 540.
    EXPECT_EQ(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 90);
    table->resize(540, 400);
    EXPECT_GT(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 90);
    EXPECT_LT(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 120);
    EXPECT_GE(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::assetColumn), 180);
    table->resize(1000, 400);
    EXPECT_EQ(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 120);
    pumpEvents();
    // The rows' cells lie under their header's.
    for (int column = 0; column < int(AssetLibraryTableModel::columns().size()); ++column) {
        // Only the left edge and the width are compared, so the height of 1 is arbitrary. Both
        // sides are mapped to the table's coordinates, since header and cells lie in different
        // widgets.
        const QRect header(table->horizontalHeader()->mapTo(table.get(),
                               QPoint(table->horizontalHeader()->sectionViewportPosition(column), 0)),
            QSize(table->horizontalHeader()->sectionSize(column), 1));
        EXPECT_EQ(rowRect(u"a3"_qs, column).left(), header.left()) << column;
        EXPECT_EQ(rowRect(u"a3"_qs, column).width(), header.width()) << column;
    }

    // A first click on Updated sorts newest first.
    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, headerCentre(AssetLibraryTableModel::updatedColumn));
    // Updated starts descending where Asset started ascending, so the direction of a first click
    // depends on the column.
    EXPECT_EQ(model->sortOrder().first(), (AssetSortDescriptor{AssetSortField::updated, SortDirection::descending}));
    grabAndSave(*table, u"asset-table"_qs);
}

// Sorted by Asset, the proposed one first reads as a group of its own under
// its heading, and the rest under theirs, each A to Z: a screen reader
// meets each heading, then its section's table. A click on a heading
// chooses nothing; the arrows run on from one section into the next.
TEST_F(AssetLibraryTableTest, HeadingsLeadTheirSectionsTablesAndTheArrowsRunThroughBoth)
{
    QList<Asset> assets = gridTestAssets(4, 1);
    assets[0].title = u"Zeta"_qs;
    assets[1].title = u"Mid"_qs;
    assets[2].title = u"Alpha"_qs;
    assets[3].title = u"Beta"_qs;
    show(assets);
    // Set on the model rather than by a click; the order reaches the table through the fixture's
    // connection. The direction is set as well, because choosing a field alone keeps the one in
    // force.
    model->chooseSortField(AssetSortField::title);
    model->chooseSortDirection(SortDirection::ascending);
    EXPECT_EQ(shownIds(), (QStringList{u"a0"_qs, u"a2"_qs, u"a3"_qs, u"a1"_qs}));
    const QString heading = QString::number(QAccessible::Heading) + u' ';
    const QString rows = QString::number(QAccessible::Table) + u' ';
    // Each table carries its heading's text as its accessible name, count included.
    EXPECT_EQ(readOrder(),
        (QStringList{heading + u"Needs review \u00b7 1"_qs, rows + u"Needs review \u00b7 1"_qs,
            heading + u"Everything else"_qs, rows + u"Everything else"_qs}));
    grabAndSave(*table, u"asset-table-headings"_qs);

    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, rowCentre(u"a0"_qs));
    EXPECT_EQ(model->selectedAssetId(), u"a0"_qs);
    const QLabel *everythingElse = nullptr;
    for (const QLabel *label : table->findChildren<QLabel *>())
        if (label->text() == u"Everything else")
            everythingElse = label;
    ASSERT_TRUE(everythingElse);
    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {},
        everythingElse->mapTo(table.get(), everythingElse->rect().center()));
    EXPECT_EQ(model->selectedAssetId(), u"a0"_qs) << "a click on a heading chooses nothing";
    // a0 is the only row of its section, so Down has to cross over, and the first of the rest in
    // this order is a2, Alpha.
    QTest::keyClick(table->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(model->selectedAssetId(), u"a2"_qs) << "the arrow runs on into the next section";
    EXPECT_TRUE(sectionOf(u"a2"_qs)->hasFocus());
    // Each section has a selection of its own, so moving on must clear the one left behind;
    // otherwise two rows would look chosen.
    EXPECT_TRUE(sectionOf(u"a0"_qs)->selectionModel()->selectedRows().isEmpty()) << "one row chosen in all";
    QTest::keyClick(table->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(model->selectedAssetId(), u"a3"_qs);
    QTest::keyClick(table->windowHandle(), Qt::Key_Up);
    // From a3 the first Up reaches a2, the second crosses back to a0.
    QTest::keyClick(table->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(model->selectedAssetId(), u"a0"_qs) << "and back";
    EXPECT_TRUE(sectionOf(u"a0"_qs)->hasFocus());
    QTest::keyClick(table->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(model->selectedAssetId(), u"a0"_qs) << "the first row leads nowhere";

    // Without a proposed asset nothing heads the list.
    model->setSearchText(u"Alpha"_qs);
    // The fixture reacts to sort order and selection alone, so after a search the test sets the
    // sections itself.
    table->setSections(AssetLibraryListing::of(*model).sections());
    EXPECT_EQ(shownIds(), QStringList{u"a2"_qs});
    // With no heading to take its name from, the one table left is called Assets.
    EXPECT_EQ(readOrder(), QStringList{rows + u"Assets"_qs});
    model->cancelSearchReading();
}

// The rows in view, each led by its asset's thumbnail: a 28 by 21 tile at
// the start of its Asset cell, made for that asset; rows out of view have none.
TEST_F(AssetLibraryTableTest, EachRowInViewLeadsWithItsOwnThumbnail)
{
    show(gridTestAssets(60, 3));
    // Maps each asset id to its tile's rectangle in the table's coordinates. The position is
    // mapped from the tile's parent, as pos() is relative to that; hidden tiles are left out.
    const auto placed = [this] {
        QHash<QString, QRect> tiles;
        for (const QWidget *tile : table->viewport()->findChildren<QWidget *>(u"AssetThumbnail"_qs))
            if (tile->isVisibleTo(table.get()))
                tiles.insert(tile->property("assetId").toString(),
                    QRect(tile->parentWidget()->mapTo(table.get(), tile->pos()), tile->size()));
        return tiles;
    };
    const auto rowsInView = [this] {
        QStringList ids;
        const QRect seen(table->viewport()->mapTo(table.get(), QPoint()), table->viewport()->size());
        for (const QString &id : shownIds())
            if (rowRect(id).intersects(seen))
                ids.append(id);
        return ids;
    };
    // Both ends of the list are tried, the second showing that the tiles follow the scroll.
    for (const int scrolledTo : {0, table->verticalScrollBar()->maximum()}) {
        table->verticalScrollBar()->setValue(scrolledTo);
        pumpEvents();
        const QHash<QString, QRect> tiles = placed();
        const QStringList inView = rowsInView();
        ASSERT_FALSE(inView.isEmpty());
        // Unless some rows are out of view, the next check could not show that those have no tile.
        EXPECT_LT(inView.size(), 60) << "the table scrolls";
        // Equality of the sets works both ways: no row in view lacks a tile, and no tile belongs
        // to a row out of view.
        EXPECT_EQ(QSet<QString>(tiles.keyBegin(), tiles.keyEnd()), QSet<QString>(inView.begin(), inView.end()))
            << "scrolled to " << scrolledTo;
        for (const QString &id : inView) {
            const QRect cell = rowRect(id);
            // value() gives an empty rectangle for an id it does not hold, so a missing tile fails
            // this comparison and nothing worse.
            EXPECT_EQ(tiles.value(id).size(), QSize(28, 21)) << id.toStdString();
            EXPECT_TRUE(cell.contains(tiles.value(id))) << id.toStdString() << " lies in its row's Asset cell";
            EXPECT_EQ(tiles.value(id).left(), cell.left() + 8) << id.toStdString();
        }
    }
    grabAndSave(*table, u"asset-table-thumbnails"_qs);
}

// Tab stops at each section's table and chooses no row; the keyboard comes
// back to the row it left, and a screen reader hears a cell focused only
// while the focus is in its table.
TEST_F(AssetLibraryTableTest, TabStopsAtEachSectionWithoutChoosingARowAndLeavesNoCellFocused)
{
    // Loaded without show(), because the table goes into a window with a button on either side for
    // Tab to come from and go to.
    ASSERT_TRUE(loadWith(gridTestAssets(3, 1)));
    table->setSections(AssetLibraryListing::of(*model).sections());
    // Declared before the guard, so on the way out, after a failed ASSERT too, the guard runs
    // first. Otherwise the window would delete the table as its child, and the fixture's
    // unique_ptr would delete it again.
    QWidget window;
    // The fixture owns the table: it leaves the window before the window goes.
    const auto giveBack = qScopeGuard([this] { table->setParent(nullptr); });
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QPushButton(u"Before"_qs, &window);
    layout->addWidget(before);
    layout->addWidget(table.get());
    auto *after = new QPushButton(u"After"_qs, &window);
    layout->addWidget(after);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // hasFocus() is true only in the active window, so the window is activated before the focus is
    // set.
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::TabFocusReason);

    // Three Tabs lead from Before to After: one stop for each of the two sections, none for a
    // heading, a row or a cell.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(sectionOf(u"a0"_qs)->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(sectionOf(u"a1"_qs)->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(model->selectedAssetId(), std::nullopt);
    // The keyboard starts on the first row; the arrows choose the rows, on
    // into the second section.
    table->setFocus(Qt::TabFocusReason);
    // The keyboard stands on a0 although that row is not selected, so Down goes on to a1, the
    // first row of the second section.
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);
    EXPECT_EQ(model->selectedAssetId(), u"a1"_qs);
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);
    EXPECT_EQ(model->selectedAssetId(), u"a2"_qs);

    // Collects one id for each focused cell over all sections, so a list with one entry also
    // proves that no second cell claims the focus.
    const auto focusedCells = [this] {
        QStringList cells;
        for (AssetLibrarySectionTable *section : table->sectionTables()) {
            QAccessibleTableInterface *shown = QAccessible::queryAccessibleInterface(section)->tableInterface();
            for (int row = 0; row < section->model()->rowCount(); ++row) {
                for (int column = 0; column < section->model()->columnCount(); ++column) {
                    if (QAccessibleInterface *cell = shown->cellAt(row, column); cell && cell->state().focused)
                        cells.append(section->tableModel().assetAt(row)->id);
                }
            }
        }
        return cells;
    };
    EXPECT_EQ(focusedCells(), QStringList{u"a2"_qs});
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(after->hasFocus());
    EXPECT_TRUE(focusedCells().isEmpty()) << "the focus is on After";
    QTest::keyClick(window.windowHandle(), Qt::Key_Backtab);
    ASSERT_TRUE(sectionOf(u"a2"_qs)->hasFocus()) << "back into the section it left";
    EXPECT_EQ(focusedCells(), QStringList{u"a2"_qs});
}

// A table narrower than its columns keeps its titles in sight as Tab moves
// from one section to the next: Qt's own scroll area would centre the
// section's table, wider than the view, across it.
TEST_F(AssetLibraryTableTest, TabIntoASectionWiderThanTheViewKeepsItsTitlesInSight)
{
    show(gridTestAssets(3, 1));
    table->resize(300, 400);
    pumpEvents();
    QScrollBar &across = *table->horizontalScrollBar();
    // Without room to scroll the value would be 0 whatever Tab did, and the checks below would
    // prove nothing.
    ASSERT_GT(across.maximum(), 0) << "the columns fit: nothing to scroll";
    QApplication::setActiveWindow(table.get());
    sectionOf(u"a0"_qs)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(sectionOf(u"a1"_qs)->hasFocus());
    EXPECT_EQ(across.value(), 0);
    QTest::keyClick(table->windowHandle(), Qt::Key_Backtab);
    ASSERT_TRUE(sectionOf(u"a0"_qs)->hasFocus());
    EXPECT_EQ(across.value(), 0);
}

TEST_F(AssetLibraryTableTest, RowsWriteTheSelectionAndOpenButEmptySpaceDoesNothing)
{
    show(gridTestAssets(3, 1));
    QSignalSpy opened(table.get(), &AssetLibraryTable::rowOpened);
    QSignalSpy menus(table.get(), &AssetLibraryTable::rowMenuRequested);
    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, rowCentre(u"a1"_qs));
    EXPECT_EQ(model->selectedAssetId(), u"a1"_qs);
    QTest::keyClick(table->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toString(), u"a1"_qs);
    // Also moves the selection from a1 to a0, which the last check of the selection relies on.
    QTest::mouseDClick(table->windowHandle(), Qt::LeftButton, {}, rowCentre(u"a0"_qs));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last().first().toString(), u"a0"_qs);

    // Three rows do not fill a table 400 high, so ten pixels above the viewport's lower edge there
    // is no row.
    const QPoint below = table->viewport()->mapTo(table.get(), QPoint(40, table->viewport()->height() - 10));
    QTest::mouseDClick(table->windowHandle(), Qt::LeftButton, {}, below);
    EXPECT_EQ(opened.size(), 2) << "a double click on empty space opens nothing";
    QTest::mouseClick(table->windowHandle(), Qt::RightButton, {}, below);
    EXPECT_TRUE(menus.isEmpty()) << "a right click on empty space shows no menu";
    AssetLibrarySectionTable *others = sectionOf(u"a2"_qs);
    // The signal is emitted by hand in place of a right click. Its position has to be in the
    // section's viewport coordinates, so the row's centre is mapped back from the table's.
    Q_EMIT others->customContextMenuRequested(others->viewport()->mapFrom(table.get(), rowCentre(u"a2"_qs)));
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.first().first().toString(), u"a2"_qs);

    // Rows that come again keep the library's selection; one hidden by a search leaves it alone.
    model->setSearchText(u"Asset 2"_qs);
    table->setSections(AssetLibraryListing::of(*model).sections());
    EXPECT_EQ(shownIds(), QStringList{u"a2"_qs});
    EXPECT_EQ(model->selectedAssetId(), u"a0"_qs);
    model->cancelSearchReading();
}
