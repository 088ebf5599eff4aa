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

QList<Asset> gridTestAssets(int count, int proposed)
{
    QList<Asset> assets;
    const QDateTime newest(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        Asset asset = libraryAsset(QStringLiteral("a%1").arg(i), QStringLiteral("Asset %1").arg(i),
            i < proposed ? AssetStatus::proposed : AssetStatus::draft);
        asset.type = AssetType{u"chart"_qs};
        asset.updatedAt = newest.addSecs(-qint64(i) * 60);
        assets.append(asset);
    }
    return assets;
}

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
        grid = std::make_unique<AssetLibraryGrid>([this](const Asset &asset) { return model->availability(asset); },
            test::plainAssetCardViews().thumbnail);
        grid->resize(820, 620);
    }
    void TearDown() override
    {
        grid.reset();
        AssetLibraryTest::TearDown();
    }

    void show(const QList<Asset> &assets)
    {
        ASSERT_TRUE(loadWith(assets));
        grid->setSections(AssetLibraryListing::of(*model).sections());
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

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
    EXPECT_LT(placed, 60) << "cards for the rows in view and one row beyond";

    // The window's activation may focus the first card, which the grid keeps
    // in place while scrolling: the focus stays on the grid here.
    grid->setFocus(Qt::OtherFocusReason);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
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
    AssetGridCard *deep = nullptr;
    for (AssetGridCard *each : grid->placedCards()) {
        if (!deep && grid->viewport()->rect().contains(QRect(each->mapTo(grid->viewport(), QPoint()), each->size())))
            deep = each;
    }
    ASSERT_TRUE(deep);
    ASSERT_NE(deep->assetId(), u"a1"_qs);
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
    ASSERT_TRUE(grid->focusCard(u"a2"_qs));
    QTest::keyClick(grid->windowHandle(), Qt::Key_Right);
    EXPECT_TRUE(card(u"a3"_qs)->hasFocus()) << "the row's end leads into the next section";
    QTest::keyClick(grid->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(returned.size(), 1);
    EXPECT_EQ(returned.first().first().toString(), u"a3"_qs);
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
    void connect()
    {
        QObject::connect(model.get(), &AssetLibraryViewModel::changed, table.get(), [this](auto field) {
            if (field == AssetLibraryViewModel::Field::sortOrder) {
                table->showSortOrder();
                table->setSections(AssetLibraryListing::of(*model).sections());
            }
        });
    }
    void show(const QList<Asset> &assets)
    {
        ASSERT_TRUE(loadWith(assets));
        table->setSections(AssetLibraryListing::of(*model).sections());
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }
    QPoint rowCentre(int row, int column = 0) const
    {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        return table->viewport()->mapTo(table.get(), cell.center());
    }
    QPoint headerCentre(int section) const
    {
        QHeaderView *header = table->horizontalHeader();
        return header->mapTo(table.get(),
            QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
    }
    QStringList shownIds() const
    {
        QStringList ids;
        for (int row = 0; row < table->tableModel().rowCount(); ++row) {
            if (const Asset *asset = table->tableModel().assetAt(row))
                ids.append(asset->id);
        }
        return ids;
    }

    AppTheme theme;
    FakeClock clock;
    std::unique_ptr<AssetLibraryTable> table;
};

TEST_F(AssetLibraryTableTest, AHeaderClickWritesItsComparatorAndProposedRowsStayFirst)
{
    QList<Asset> assets = gridTestAssets(5, 2);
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

    // A column dragged narrower stops at its own minimum.
    table->horizontalHeader()->resizeSection(AssetLibraryTableModel::typeColumn, 20);
    EXPECT_EQ(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 90);

    // In a narrow table the other columns give way before the Asset column does.
    table->resize(470, 400);
    EXPECT_EQ(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 90);
    table->resize(540, 400);
    EXPECT_GT(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 90);
    EXPECT_LT(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 120);
    EXPECT_GE(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::assetColumn), 180);
    table->resize(1000, 400);
    EXPECT_EQ(table->horizontalHeader()->sectionSize(AssetLibraryTableModel::typeColumn), 120);

    // A first click on Updated sorts newest first.
    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, headerCentre(AssetLibraryTableModel::updatedColumn));
    EXPECT_EQ(model->sortOrder().first(), (AssetSortDescriptor{AssetSortField::updated, SortDirection::descending}));
    grabAndSave(*table, u"asset-table"_qs);
}

// Sorted by Asset, the proposed one first reads as a group of its own under
// its heading, and the rest under theirs, each A to Z; the headings span
// the row and are passed over by clicks and arrows.
TEST_F(AssetLibraryTableTest, HeadingsNameTheProposedGroupAndTheRestSoEachReadsSorted)
{
    QList<Asset> assets = gridTestAssets(4, 1);
    assets[0].title = u"Zeta"_qs;
    assets[1].title = u"Mid"_qs;
    assets[2].title = u"Alpha"_qs;
    assets[3].title = u"Beta"_qs;
    show(assets);
    model->chooseSortField(AssetSortField::title);
    model->chooseSortDirection(SortDirection::ascending);
    QStringList shown;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        shown.append(table->model()->index(row, AssetLibraryTableModel::assetColumn).data().toString());
    EXPECT_EQ(shown,
        (QStringList{u"Needs review \u00b7 1"_qs, u"Zeta"_qs, u"Everything else"_qs, u"Alpha"_qs, u"Beta"_qs,
            u"Mid"_qs}));
    EXPECT_EQ(table->columnSpan(0, 0), table->model()->columnCount()) << "a heading spans its row";
    EXPECT_EQ(table->columnSpan(2, 0), table->model()->columnCount());
    EXPECT_EQ(table->columnSpan(1, 0), 1);
    grabAndSave(*table, u"asset-table-headings"_qs);

    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(model->selectedAssetId(), u"a0"_qs);
    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(model->selectedAssetId(), u"a0"_qs) << "a click on a heading chooses nothing";
    QTest::keyClick(table->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(model->selectedAssetId(), u"a2"_qs) << "the arrow passes over the heading";
    QSignalSpy menus(table.get(), &AssetLibraryTable::rowMenuRequested);
    Q_EMIT table->customContextMenuRequested(table->viewport()->mapFrom(table.get(), rowCentre(0)));
    EXPECT_TRUE(menus.isEmpty()) << "a heading has no menu";

    // Without a proposed asset nothing heads the list.
    model->setSearchText(u"Alpha"_qs);
    table->setSections(AssetLibraryListing::of(*model).sections());
    EXPECT_EQ(table->model()->rowCount(), 1);
    model->cancelSearchReading();
}

// The rows in view, each led by its asset's thumbnail: a 28 by 21 tile at
// the start of its Asset cell, made for that asset; rows out of view have none.
TEST_F(AssetLibraryTableTest, EachRowInViewLeadsWithItsOwnThumbnail)
{
    show(gridTestAssets(60, 0));
    const auto placed = [this] {
        QHash<QString, QRect> tiles;
        for (const QWidget *tile : table->viewport()->findChildren<QWidget *>(u"AssetThumbnail"_qs))
            if (tile->isVisibleTo(table.get()))
                tiles.insert(tile->property("assetId").toString(), tile->geometry());
        return tiles;
    };
    const auto rowsInView = [this] {
        QStringList ids;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->visualRect(table->model()->index(row, 0)).intersects(table->viewport()->rect()))
                ids.append(table->tableModel().assetAt(row)->id);
        return ids;
    };
    for (const int scrolledTo : {0, table->verticalScrollBar()->maximum()}) {
        table->verticalScrollBar()->setValue(scrolledTo);
        pumpEvents();
        const QHash<QString, QRect> tiles = placed();
        const QStringList inView = rowsInView();
        ASSERT_FALSE(inView.isEmpty());
        EXPECT_LT(inView.size(), 60) << "the table scrolls";
        EXPECT_EQ(QSet<QString>(tiles.keyBegin(), tiles.keyEnd()), QSet<QString>(inView.begin(), inView.end()))
            << "scrolled to " << scrolledTo;
        for (const QString &id : inView) {
            const int row = *table->tableModel().rowOf(id);
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            EXPECT_EQ(tiles.value(id).size(), QSize(28, 21)) << id.toStdString();
            EXPECT_TRUE(cell.contains(tiles.value(id))) << id.toStdString() << " lies in its row's Asset cell";
            EXPECT_EQ(tiles.value(id).left(), cell.left() + 8) << id.toStdString();
        }
    }
    grabAndSave(*table, u"asset-table-thumbnails"_qs);
}

TEST_F(AssetLibraryTableTest, TabPassesOverTheTableWithoutChoosingARowAndLeavesNoCellFocused)
{
    ASSERT_TRUE(loadWith(gridTestAssets(3, 1)));
    table->setSections(AssetLibraryListing::of(*model).sections());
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
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::TabFocusReason);

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(table->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(model->selectedAssetId(), std::nullopt);
    // The arrows still choose the rows, though a heading leads the table.
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.windowHandle(), Qt::Key_Down);
    EXPECT_TRUE(model->selectedAssetId().has_value());

    // A screen reader hears a cell focused only while the table has the
    // focus; the keyboard comes back to the row it left.
    const auto focusedCells = [this] {
        QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(table.get())->tableInterface();
        QList<int> rows;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                if (QAccessibleInterface *cell = cells->cellAt(row, column); cell && cell->state().focused)
                    rows.append(row);
            }
        }
        return rows;
    };
    const int row = table->currentIndex().row();
    EXPECT_EQ(focusedCells(), QList<int>{row});
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(after->hasFocus());
    EXPECT_TRUE(focusedCells().isEmpty()) << "the focus is on After";
    QTest::keyClick(window.windowHandle(), Qt::Key_Backtab);
    ASSERT_TRUE(table->hasFocus());
    EXPECT_EQ(table->currentIndex().row(), row);
    EXPECT_EQ(focusedCells(), QList<int>{row});
}

TEST_F(AssetLibraryTableTest, RowsWriteTheSelectionAndOpenButEmptySpaceDoesNothing)
{
    show(gridTestAssets(3, 1));
    QSignalSpy opened(table.get(), &AssetLibraryTable::rowOpened);
    QSignalSpy menus(table.get(), &AssetLibraryTable::rowMenuRequested);
    QTest::mouseClick(table->windowHandle(), Qt::LeftButton, {}, rowCentre(*table->tableModel().rowOf(u"a1"_qs)));
    EXPECT_EQ(model->selectedAssetId(), u"a1"_qs);
    QTest::keyClick(table->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toString(), u"a1"_qs);

    const QPoint below = table->viewport()->mapTo(table.get(), QPoint(40, table->viewport()->height() - 10));
    QTest::mouseDClick(table->windowHandle(), Qt::LeftButton, {}, below);
    EXPECT_EQ(opened.size(), 1) << "a double click on empty space opens nothing";
    Q_EMIT table->customContextMenuRequested(table->viewport()->mapFrom(table.get(), below));
    EXPECT_TRUE(menus.isEmpty()) << "a right click on empty space shows no menu";
    Q_EMIT table->customContextMenuRequested(
        table->viewport()->mapFrom(table.get(), rowCentre(*table->tableModel().rowOf(u"a2"_qs))));
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.first().first().toString(), u"a2"_qs);

    // Rows that come again keep the library's selection; one hidden by a search leaves it alone.
    model->setSearchText(u"Asset 2"_qs);
    table->setSections(AssetLibraryListing::of(*model).sections());
    EXPECT_EQ(shownIds(), QStringList{u"a2"_qs});
    EXPECT_EQ(model->selectedAssetId(), u"a1"_qs);
    model->cancelSearchReading();
}
