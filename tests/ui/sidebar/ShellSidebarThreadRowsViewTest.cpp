#include "ui/sidebar/ShellSidebarThreadRowsView.h"

#include "tests/support/FakeClock.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ThemeApplier.h"
#include "ui/sidebar/ShellSidebarThreadListModel.h"
#include "ui/sidebar/ShellSidebarThreadRowDelegate.h"
#include "viewmodels/workspace/ThreadRowDayLabel.h"

#include <QtCore/QTimeZone>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace quorell {
namespace {

// A row for each id, titled by it; "~" after an id marks a changed title.
QList<ShellSidebarThreadRowValues> threadRowsOf(const QString &ids)
{
    QList<ShellSidebarThreadRowValues> rows;
    for (const QString &word : ids.split(u' ', Qt::SkipEmptyParts)) {
        const bool changed = word.endsWith(u'~');
        Thread thread;
        thread.id = changed ? word.chopped(1) : word;
        ShellSidebarThreadRowValues values;
        values.thread = std::make_shared<const Thread>(std::move(thread));
        values.title = QStringLiteral("Thread ") + word;
        values.activityAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        rows.append(values);
    }
    return rows;
}

QString threadRowIds(const ShellSidebarThreadListModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.rowValues(row).thread->id;
    return ids.join(u' ');
}

// Every change arrives as row signals a view can follow (the model tester
// checks each against the rows), the rows end as given without repeated
// ids, and the indexes held on the rows still there follow them, also
// through a change in many places at once. Only a fill from empty and an
// emptying are resets.
TEST(ShellSidebarThreadListModel, ChangesArriveAsRowSignalsAndEndAsTheNewRows)
{
    QString many;
    QString everyOther;
    QString reversedOthers;
    for (int i = 0; i < 100; ++i) {
        many += QStringLiteral(" r%1").arg(i);
        if (i % 2 == 0) {
            everyOther += QStringLiteral(" r%1").arg(i);
            reversedOthers.prepend(QStringLiteral(" r%1").arg(i));
        }
    }
    const struct
    {
        const char *what;
        QString from;
        QString to;
        QString shown;
        bool reset;
    } cases[] = {
        {"filled from empty", {}, QStringLiteral("a b c"), QStringLiteral("a b c"), true},
        {"the same rows again", QStringLiteral("a b c"), QStringLiteral("a b c"), QStringLiteral("a b c"), false},
        {"one removed", QStringLiteral("a b c"), QStringLiteral("a c"), QStringLiteral("a c"), false},
        {"one inserted in the middle", QStringLiteral("a c"), QStringLiteral("a b c"), QStringLiteral("a b c"), false},
        {"one moved to the top", QStringLiteral("a b c d"), QStringLiteral("c a b d"), QStringLiteral("c a b d"),
            false},
        {"one changed", QStringLiteral("a b c"), QStringLiteral("a b~ c"), QStringLiteral("a b c"), false},
        {"removed, moved and inserted at once", QStringLiteral("a b c d e"), QStringLiteral("x e a c~ y"),
            QStringLiteral("x e a c y"), false},
        {"a repeated id kept once", QStringLiteral("a b"), QStringLiteral("a b a c"), QStringLiteral("a b c"), false},
        {"emptied", QStringLiteral("a b"), {}, {}, true},
        {"every other row gone", many, everyOther, everyOther.trimmed(), false},
        {"every other row back", everyOther, many, many.trimmed(), false},
        {"every other row gone and the rest reversed", many, reversedOthers, reversedOthers.trimmed(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShellSidebarThreadListModel model;
        model.setRows(threadRowsOf(c.from));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        const QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // What a view holds on to: each row's index, kept up by the signals.
        QList<std::pair<QPersistentModelIndex, QString>> held;
        for (int row = 0; row < model.rowCount(); ++row)
            held.append({QPersistentModelIndex(model.index(row)), model.rowValues(row).thread->id});
        model.setRows(threadRowsOf(c.to));
        EXPECT_EQ(threadRowIds(model), c.shown);
        EXPECT_EQ(resets.size(), c.reset ? 1 : 0);
        // Each thread is found at its new row, once the given rows (and with
        // them the threads of the rows before) are gone.
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.rowOf(model.rowValues(row).thread->id), row);
        for (const QString &id : c.from.split(u' ', Qt::SkipEmptyParts)) {
            if (!c.shown.split(u' ').contains(id))
                EXPECT_EQ(model.rowOf(id), -1) << id.toStdString();
        }
        if (!c.reset) {
            EXPECT_EQ(changes.size(), c.to.count(u'~'));
            for (const auto &[index, id] : held) {
                SCOPED_TRACE(id.toStdString());
                const bool kept = c.shown.split(u' ').contains(id);
                ASSERT_EQ(index.isValid(), kept);
                if (kept)
                    EXPECT_EQ(model.rowValues(index.row()).thread->id, id);
            }
        }
        // Each row shows the first given copy of its thread.
        QStringList seen;
        QStringList titles;
        for (const ShellSidebarThreadRowValues &values : threadRowsOf(c.to)) {
            if (!seen.contains(values.thread->id))
                titles << values.title;
            seen << values.thread->id;
        }
        QStringList shownTitles;
        for (int row = 0; row < model.rowCount(); ++row)
            shownTitles << model.rowValues(row).title;
        EXPECT_EQ(shownTitles, titles);
    }
}

// The selection follows the thread, not the row number, and tells only the
// rows it leaves and reaches.
TEST(ShellSidebarThreadListModel, TheSelectionFollowsItsThread)
{
    ShellSidebarThreadListModel model;
    model.setRows(threadRowsOf(QStringLiteral("a b c")));
    model.setSelectedThreadId(QStringLiteral("b"));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setRows(threadRowsOf(QStringLiteral("b a c")));
    EXPECT_TRUE(model.isSelected(0));
    EXPECT_FALSE(model.isSelected(1));
    changes.clear();
    model.setSelectedThreadId(QStringLiteral("c"));
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changes.at(1).at(0).toModelIndex().row(), 2);
}

// Each row's day label, asked again after each change of what it is worked
// out from, is the label worked out afresh: the labels kept from before
// follow the time, the locale, the zone and the row's moment.
TEST(ShellSidebarThreadListModel, DayLabelsFollowWhatTheyAreWorkedOutFrom)
{
    const QTimeZone utc(QTimeZone::utc());
    const QDateTime morning(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    ShellSidebarThreadListModel model;
    QList<ShellSidebarThreadRowValues> rows = threadRowsOf(QStringLiteral("a b"));
    rows[1].activityAt = morning.addDays(-3);
    model.setRows(rows);
    QDateTime now = morning.addSecs(3600);
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    QTimeZone zone = utc;
    model.setDayContext(now, locale);

    const struct
    {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        // The same day's time of day, read in another zone.
        {"another zone", [&] { zone = QTimeZone("Asia/Tokyo"); }},
        {"the next day", [&] { now = now.addDays(1); }},
        {"a fortnight on", [&] { now = now.addDays(14); }},
        {"another year", [&] { now = now.addYears(1); }},
        {"another locale", [&] { locale = QLocale(QLocale::German, QLocale::Germany); }},
        {"a row's newer moment", [&] { rows[0].activityAt = now.addSecs(-60); }},
        {"the same moment in another zone", [&] { rows[0].activityAt = rows[0].activityAt.toTimeZone(zone); }},
        {"back to the first day", [&] { now = morning.addSecs(3600); }},
    };
    for (const auto &step : cases) {
        SCOPED_TRACE(step.what);
        step.change();
        model.setRows(rows);
        model.setDayContext(now, locale);
        for (int ask = 0; ask < 2; ++ask) {
            for (int row = 0; row < model.rowCount(); ++row)
                EXPECT_EQ(model.dayLabel(row, zone), threadRowDayLabel(rows.at(row).activityAt, now, locale, zone))
                    << "row " << row;
        }
    }
}

// A rows view alone in a sidebar-wide column.
class ShellSidebarThreadRowsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = addRowsView(column);
        column.resize(260, 300);
        column.show();
        QApplication::setActiveWindow(&column);
    }

    ShellSidebarThreadRowsView *addRowsView(QWidget &into)
    {
        QPalette palette = stoneWidgetPalette(ColorScheme::light);
        palette.setColor(QPalette::Window, stoneColor(StoneColor::selection, ColorScheme::light));
        into.setPalette(palette);
        into.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&into);
        layout->setContentsMargins(8, 0, 8, 0);
        auto *rows = new ShellSidebarThreadRowsView(clock, &into);
        layout->addWidget(rows);
        layout->addStretch(1);
        return rows;
    }

    // Every row's rectangle and the view's height are those a new view
    // given the same rows and width lays out.
    // A new view in other, shown with the view's rows at the column's size.
    ShellSidebarThreadRowsView *freshCopyIn(QWidget &other)
    {
        ShellSidebarThreadRowsView *fresh = addRowsView(other);
        QList<ShellSidebarThreadRowValues> rows;
        for (int row = 0; row < view->rows().rowCount(); ++row)
            rows.append(view->rows().rowValues(row));
        fresh->rows().setRows(rows);
        other.resize(column.size());
        other.show();
        QCoreApplication::processEvents();
        return fresh;
    }

    void expectLaidOutAsNew(const char *after)
    {
        SCOPED_TRACE(after);
        QWidget other;
        ShellSidebarThreadRowsView *fresh = freshCopyIn(other);
        const int rows = view->rows().rowCount();
        ASSERT_EQ(fresh->width(), view->width());
        EXPECT_EQ(fresh->sizeHint().height(), view->sizeHint().height());
        for (int row = 0; row < rows; ++row)
            EXPECT_EQ(fresh->rowRect(row), view->rowRect(row)) << "row " << row;
    }

    QImage rowImage(int row) const
    {
        QCoreApplication::processEvents();
        return view->viewport()->grab(view->rowRect(row)).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    test::FakeClock clock;
    QWidget column;
    ShellSidebarThreadRowsView *view = nullptr;
};

// A change in many places at once (a search keystroke) leaves the keyboard's
// current row on its thread and lays the rows out as new; the rows gone take
// it with them.
TEST_F(ShellSidebarThreadRowsViewTest, TheCurrentRowStaysOnItsThreadThroughAChangeInManyPlaces)
{
    QString all;
    QString even;
    QString odd;
    for (int i = 0; i < 100; ++i) {
        all += QStringLiteral(" r%1").arg(i);
        (i % 2 == 0 ? even : odd) += QStringLiteral(" r%1").arg(i);
    }
    view->rows().setRows(threadRowsOf(all));
    view->setCurrentIndex(view->rows().index(view->rows().rowOf(QStringLiteral("r40"))));
    view->rows().setRows(threadRowsOf(even));
    EXPECT_EQ(view->currentIndex().row(), view->rows().rowOf(QStringLiteral("r40")));
    EXPECT_EQ(view->currentIndex().row(), 20);
    expectLaidOutAsNew("every other row gone");
    view->rows().setRows(threadRowsOf(all));
    EXPECT_EQ(view->currentIndex().row(), 40);
    expectLaidOutAsNew("every other row back");
    view->rows().setRows(threadRowsOf(odd));
    EXPECT_FALSE(view->currentIndex().isValid());
}

// The view is as tall as its rows, so the column scrolls it; each row's
// title is painted in its title line, the selected row on the accent.
TEST_F(ShellSidebarThreadRowsViewTest, PaintsTheTitlesAndTheSelectedRowsFill)
{
    view->rows().setRows(threadRowsOf(QStringLiteral("a b c")));
    view->rows().setSelectedThreadId(QStringLiteral("b"));
    QCoreApplication::processEvents();
    int height = 0;
    for (int row = 0; row < 3; ++row)
        height += view->rowRect(row).height();
    EXPECT_EQ(view->sizeHint().height(), height);
    EXPECT_EQ(view->height(), height);

    const QImage unselected = rowImage(0);
    const QImage selected = rowImage(1);
    test::saveGrab(unselected, QStringLiteral("SidebarThreadRowsView-row"));
    test::saveGrab(selected, QStringLiteral("SidebarThreadRowsView-selected"));
    const QColor accent = stoneColor(StoneColor::accent, *view);
    EXPECT_EQ(selected.pixelColor(selected.width() - 3, selected.height() / 2).rgb(), accent.rgb());
    EXPECT_NE(unselected.pixelColor(unselected.width() - 3, unselected.height() / 2).rgb(), accent.rgb());
    // Ink where the title line is.
    const QRect line = view->delegate()
                           .geometry(view->rows().rowValues(0), view->rowRect(0), Qt::LeftToRight)
                           .titleLine.translated(-view->rowRect(0).topLeft());
    const QRgb ground = unselected.pixel(line.right(), 0);
    int ink = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = line.left(); x < line.left() + line.width() / 2; ++x)
            ink += unselected.pixel(x, y) != ground;
    }
    EXPECT_GT(ink, 20) << "no title painted";
}

// A row painted before is painted again as a new view paints it once its
// title or the column's width changed.
TEST_F(ShellSidebarThreadRowsViewTest, RepaintsARowsChangedTitleAndWidthAsNew)
{
    view->rows().setRows(threadRowsOf(QStringLiteral("a b")));
    const QImage before = rowImage(0);
    const auto paintedAsNew = [this](const char *after) {
        SCOPED_TRACE(after);
        QWidget other;
        ShellSidebarThreadRowsView *fresh = freshCopyIn(other);
        const QImage shown = rowImage(0);
        EXPECT_EQ(shown, fresh->viewport()->grab(fresh->rowRect(0)).toImage().convertToFormat(QImage::Format_ARGB32));
        return shown;
    };

    QList<ShellSidebarThreadRowValues> renamed = threadRowsOf(QStringLiteral("a~ b"));
    renamed[0].title = QStringLiteral("A title long enough to be cut short at this width");
    view->rows().setRows(renamed);
    const QImage afterRename = paintedAsNew("renamed");
    EXPECT_NE(afterRename, before);

    column.resize(200, 300);
    EXPECT_NE(paintedAsNew("narrowed").size(), afterRename.size());
}

// The words a search matched are painted bold: the same excerpt without
// them paints differently, and its row is as tall.
TEST_F(ShellSidebarThreadRowsViewTest, PaintsTheSearchMatchOfAnExcerptInBold)
{
    QList<ShellSidebarThreadRowValues> rows = threadRowsOf(QStringLiteral("plain marked"));
    rows[0].excerpt = HighlightedText{.text = QStringLiteral("order the seed potatoes early")};
    rows[1].excerpt =
        HighlightedText{.text = QStringLiteral("order the seed potatoes early"), .strongRanges = {{10, 4}}};
    rows[1].title = rows[0].title;
    view->rows().setRows(rows);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->rowRect(0).height(), view->rowRect(1).height());
    const QImage plain = rowImage(0);
    const QImage marked = rowImage(1);
    test::saveGrab(marked, QStringLiteral("SidebarThreadRowsView-excerpt"));
    const QRect excerpt = view->delegate()
                              .geometry(rows[1], view->rowRect(1), Qt::LeftToRight)
                              .excerpt.translated(-view->rowRect(1).topLeft());
    ASSERT_FALSE(excerpt.isEmpty());
    EXPECT_EQ(plain.copy(0, 0, plain.width(), excerpt.top()), marked.copy(0, 0, marked.width(), excerpt.top()))
        << "the rows differ above their excerpts";
    EXPECT_NE(plain.copy(excerpt), marked.copy(excerpt)) << "the match is not painted bold";
}

// The rows keep their heights between layouts: after rows arrive among
// others, after values that change a height (an excerpt, an activity) and a
// narrower column that wraps the excerpt, every row stands where a new view
// puts it.
TEST_F(ShellSidebarThreadRowsViewTest, KeptRowHeightsFollowTheRowsAndTheWidth)
{
    view->rows().setRows(threadRowsOf(QStringLiteral("a b c")));
    QCoreApplication::processEvents();
    view->rows().setRows(threadRowsOf(QStringLiteral("x a b y c z")));
    expectLaidOutAsNew("inserting rows");

    QList<ShellSidebarThreadRowValues> rows = threadRowsOf(QStringLiteral("x a b y c z"));
    rows[1].excerpt =
        HighlightedText{.text = QStringLiteral("order the seed potatoes early"), .strongRanges = {{10, 4}}};
    rows[3].activity = ConversationActivity::waiting(QStringLiteral("Waiting for you"));
    view->rows().setRows(rows);
    const int plainHeight = view->rowRect(0).height();
    EXPECT_GT(view->rowRect(1).height(), plainHeight);
    expectLaidOutAsNew("an excerpt and an activity arriving");

    const int wideExcerptHeight = view->rowRect(1).height();
    column.resize(150, 300);
    QCoreApplication::processEvents();
    EXPECT_GT(view->rowRect(1).height(), wideExcerptHeight) << "the excerpt does not wrap further";
    expectLaidOutAsNew("a narrower column");

    view->rows().setRows(threadRowsOf(QStringLiteral("z c")));
    expectLaidOutAsNew("removing and moving rows");
}

} // namespace
} // namespace quorell
