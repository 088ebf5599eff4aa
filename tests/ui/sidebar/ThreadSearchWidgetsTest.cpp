// The sidebar search's widgets (the Threads header, the field row and the
// status section) bound to the search logic the way the sidebar binds them,
// with a stand-in for each thread row and its excerpt.

#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/viewmodels/sidebar/ShellSidebarSearchFixture.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ThemeApplier.h"
#include "ui/design/Typography.h"
#include "ui/shell/ThreadSearchExcerpt.h"
#include "ui/shell/ThreadSearchStatusLines.h"
#include "ui/sidebar/ThreadSearchFieldRow.h"
#include "ui/sidebar/ThreadSearchStatusSection.h"
#include "ui/sidebar/ThreadsSectionHeader.h"

#include <QtGui/QShortcut>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::searchHit;
using test::sidebarThread;

// A sidebar-wide column: the header, the field row while searching, the rows
// that pass the filter (title and excerpt), the status section while
// searching.
class SearchColumn : public QWidget
{
public:
    // User input goes from the header and field row into the search, whose changed signal runs
    // sync, and sync writes the new state back to the widgets. The search is held by reference and
    // must outlive the column.
    SearchColumn(ShellSidebarSearch &search, const QList<Thread> &threads, ColorScheme scheme)
        : m_search(search)
        , m_threads(threads)
    {
        setPalette(stoneWidgetPalette(scheme));
        setAutoFillBackground(true);
        // The themed palette is read back and changed in one role, so the other colours of the
        // scheme stay as they were set above.
        QPalette sidebar = palette();
        sidebar.setColor(QPalette::Window, stoneColor(StoneColor::selection, scheme));
        setPalette(sidebar);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(8);
        column->addWidget(header);
        column->addWidget(row);
        // Adding the layout hands its ownership to the column; until then it has no parent.
        column->addLayout(m_rows);
        column->addWidget(status);
        column->addStretch(1);
        m_rows->setSpacing(6);

        connect(header, &ThreadsSectionHeader::searchToggled, &search, &ShellSidebarSearch::toggleSearch);
        connect(row, &ThreadSearchFieldRow::textEdited, &search, &ShellSidebarSearch::setSearchText);
        connect(row, &ThreadSearchFieldRow::closeRequested, &search, &ShellSidebarSearch::closeThreadSearch);
        connect(row, &ThreadSearchFieldRow::focusChanged, &search, &ShellSidebarSearch::setSearchFocused);
        // With the column as receiver, Qt drops this connection when the column is destroyed, so a
        // search that lives on does not call into a deleted widget.
        connect(&search, &ShellSidebarSearch::changed, this, &SearchColumn::sync);
        setFixedSize(260, 420);
        // The signal reports later changes only, so this first call brings the widgets to the
        // starting state, with the field row hidden while no search is open.
        sync();
    }

    // These initialisers run before the constructor's body but after the QWidget base is built, so
    // the column can already serve as parent.
    ThreadsSectionHeader *header = new ThreadsSectionHeader(this);
    ThreadSearchFieldRow *row = new ThreadSearchFieldRow(this);
    ThreadSearchStatusSection *status = new ThreadSearchStatusSection(this);

    // Searching by object name leaves out labels that belong to the header, the status section or
    // an excerpt. The rows that sync replaces are deleted at once, so no stale title turns up.
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const QLabel *title : findChildren<QLabel *>(QStringLiteral("rowTitle")))
            titles.append(title->text());
        return titles;
    }

    QList<ThreadSearchExcerpt *> excerpts() const { return findChildren<ThreadSearchExcerpt *>(); }

private:
    // Writes the whole state on every change instead of tracking what differs, and builds the
    // thread rows anew. Pointers to rows, titles or excerpts are therefore invalid after a change
    // in the search.
    void sync()
    {
        header->setSearching(m_search.isSearching());
        // The row is shown before its focus is set, because Qt does not give the keyboard focus to
        // a hidden widget.
        row->setVisible(m_search.isSearching());
        row->setText(m_search.searchText());
        row->setFocused(m_search.isSearchFocused());
        status->setVisible(m_search.isSearching());
        status->setNoThreadsMatch(m_search.noThreadsMatch());
        status->setStatus(m_search.summarySearch().phase(), m_search.summarySearch().fallback());

        // takeAt removes the item from the layout but deletes neither it nor its widget, so both
        // are deleted here. Deleting the widget also takes its title and excerpt with it. The loop
        // ends when takeAt returns null for an empty layout.
        while (QLayoutItem *item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // No filter means that the full list is shown, which is different from a filter that lets
        // nothing through.
        const std::optional<ShellSidebarSearch::Filter> filter = m_search.threadSearchFilter();
        for (const Thread &thread : filter ? filter->filtered(m_threads) : m_threads)
            m_rows->addWidget(threadRow(thread));
    }

    // A thread without a title is shown as "Untitled". The excerpt line is added when the search
    // has one for this thread's id, so a thread found by its title alone gets a single line.
    QWidget *threadRow(const Thread &thread)
    {
        auto *rowWidget = new QWidget(this);
        auto *lines = new QVBoxLayout(rowWidget);
        lines->setContentsMargins(6, 0, 6, 0);
        lines->setSpacing(2);
        auto *title = new QLabel(thread.title.value_or(QStringLiteral("Untitled")), rowWidget);
        title->setObjectName(QStringLiteral("rowTitle"));
        title->setFont(appSubheadlineMedium(nullptr));
        lines->addWidget(title);
        if (const std::optional<HighlightedText> excerpt = m_search.excerpt(thread.id))
            lines->addWidget(new ThreadSearchExcerpt(*excerpt, rowWidget));
        return rowWidget;
    }

    ShellSidebarSearch &m_search;
    // A copy taken at construction: threads changed in the fixture afterwards appear only in a
    // newly shown column.
    QList<Thread> m_threads;
    QVBoxLayout *m_rows = new QVBoxLayout;
};

// Whether the child is drawn, in the image of its window, with some pixel of
// the colour.
// Symbols at the body size have strokes about a pixel wide, which
// antialiasing seldom covers whole.
bool searchWidgetDrawsInk(const QImage &image, const QWidget &window, const QWidget &child, const QColor &ink)
{
    // The child's rectangle is moved into window coordinates to match the image. QRect's bottom
    // and right are inclusive, hence the <= below: a child 20 high at y 10 covers rows 10 to 29.
    // An empty child has no pixels to visit and gives false.
    const QRect area(child.mapTo(&window, QPoint()), child.size());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The tolerance of 10 accepts a stroke pixel that antialiasing has blended slightly
            // with the background.
            if (test::nearColor(image.pixelColor(x, y), ink, 10))
                return true;
        }
    }
    return false;
}

class ThreadSearchWidgetsTest : public test::ShellSidebarSearchFixture
{
protected:
    // The threads are set before a column is shown, since it copies them. The accent in "Café"
    // matters: the tests type "cafe" and expect this title to match.
    void SetUp() override
    {
        ShellSidebarSearchFixture::SetUp();
        activeThreads = {sidebarThread(QStringLiteral("cafe"), QStringLiteral("Café plans for spring")),
            sidebarThread(QStringLiteral("budget"), QStringLiteral("Budget review")),
            sidebarThread(QStringLiteral("trip"), QStringLiteral("Team trip"))};
    }

    // The column refers to the fixture's search, so it goes first, after it has stopped being the
    // active window.
    void TearDown() override
    {
        QApplication::setActiveWindow(nullptr);
        column.reset();
        ShellSidebarSearchFixture::TearDown();
    }

    // Activating the window is what lets the field really take focus in the checks. A second call
    // deletes the earlier column, so references returned before it must not be used again.
    SearchColumn &show(ColorScheme scheme = ColorScheme::light)
    {
        column = std::make_unique<SearchColumn>(*search, activeThreads, scheme);
        column->show();
        QApplication::setActiveWindow(column.get());
        return *column;
    }

    QLineEdit &field() const { return column->row->field(); }
    // These accessors dereference what they find without a check, so show() has to come first.
    QToolButton &toggle() const
    {
        return *column->header->findChild<QToolButton *>(QStringLiteral("threadSearchToggle"));
    }
    QToolButton &closeButton() const
    {
        return *column->row->findChild<QToolButton *>(QStringLiteral("threadSearchClose"));
    }

    std::unique_ptr<SearchColumn> column;
};

// One click runs the whole circle: the header signals, the search toggles, and sync then checks
// the button and shows the row. The second click must undo all of it.
TEST_F(ThreadSearchWidgetsTest, ToggleOpensTheFocusedFieldAndClosesIt)
{
    SearchColumn &shown = show();
    EXPECT_FALSE(shown.row->isVisible());
    EXPECT_EQ(toggle().accessibleName(), QStringLiteral("Search threads"));
    EXPECT_EQ(toggle().toolTip(), QStringLiteral("Search Threads (Ctrl+K)"));
    test::grabAndSave(shown, QStringLiteral("SidebarSearchClosed"));

    QTest::mouseClick(&toggle(), Qt::LeftButton);
    EXPECT_TRUE(search->isSearching());
    EXPECT_TRUE(toggle().isChecked()) << "selected while searching";
    EXPECT_TRUE(shown.row->isVisible());
    EXPECT_TRUE(field().hasFocus());
    // The widget having focus is not enough; the search must have heard of it as well.
    EXPECT_TRUE(search->isSearchFocused());
    EXPECT_EQ(field().placeholderText(), QStringLiteral("Search threads"));
    EXPECT_FALSE(closeButton().isVisible()) << "no close button without text";
    test::grabAndSave(shown, QStringLiteral("SidebarSearchOpen"));

    QTest::mouseClick(&toggle(), Qt::LeftButton);
    EXPECT_FALSE(search->isSearching());
    EXPECT_FALSE(toggle().isChecked());
    EXPECT_FALSE(shown.row->isVisible());
    EXPECT_FALSE(search->isSearchFocused());
}

// Both schemes share one search, so the Escape at the end of a round also leaves it closed, and
// the next round's toggle click opens it again.
TEST_F(ThreadSearchWidgetsTest, TypingFiltersRowsAndSummaryHitsShowTheirExcerpt)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        SearchColumn &shown = show(scheme);
        QTest::mouseClick(&toggle(), Qt::LeftButton);
        QTest::keyClicks(&field(), QStringLiteral("cafe"));
        EXPECT_EQ(search->searchText(), QStringLiteral("cafe"));
        // Before the summaries answer, titles alone decide, and the unaccented text finds the
        // accented title.
        EXPECT_EQ(shown.shownTitles(), QStringList{QStringLiteral("Café plans for spring")});
        EXPECT_TRUE(closeButton().isVisible());
        EXPECT_EQ(closeButton().accessibleName(), QStringLiteral("Close search"));
        EXPECT_TRUE(shown.status->statusLines().isVisible());
        test::pumpEvents(); // rows added to a shown column show on the next pass
        const QImage looking = test::grabAndSave(shown,
            scheme == ColorScheme::dark ? QStringLiteral("SidebarSearchLookingDark")
                                        : QStringLiteral("SidebarSearchLookingLight"));
        // The plain buttons draw in the appearance they are shown in.
        const QColor tertiary = stoneColor(StoneColor::textTertiary, scheme);
        EXPECT_TRUE(searchWidgetDrawsInk(looking, shown, toggle(), tertiary));
        EXPECT_TRUE(searchWidgetDrawsInk(looking, shown, closeButton(), tertiary));

        afterPause();
        // The title "Budget review" does not contain "cafe", so this thread can appear only
        // through its summary. It comes second, as in the fixture's list, and is the one row with
        // an excerpt.
        reply({searchHit(QStringLiteral("budget"),
            QStringLiteral("We met at the cafe to go through the numbers for the spring budget and the cafe bill."))});
        EXPECT_EQ(shown.shownTitles(),
            (QStringList{QStringLiteral("Café plans for spring"), QStringLiteral("Budget review")}));
        // An assertion rather than an expectation, because the next line indexes the list. The
        // summary has "cafe" twice, which gives the two bold ranges.
        ASSERT_EQ(shown.excerpts().size(), 1);
        EXPECT_EQ(shown.excerpts()[0]->text().strongRanges.size(), 2) << "both occurrences are bold";
        test::grabAndSave(shown,
            scheme == ColorScheme::dark ? QStringLiteral("SidebarSearchFoundDark")
                                        : QStringLiteral("SidebarSearchFoundLight"));

        // Escape closes the whole search and the full list returns.
        QTest::keyClick(&field(), Qt::Key_Escape);
        EXPECT_FALSE(search->isSearching());
        // The empty text reaches the field through sync, once the search has cleared its own.
        EXPECT_TRUE(field().text().isEmpty());
        EXPECT_EQ(shown.shownTitles().size(), 3);
        EXPECT_TRUE(shown.excerpts().isEmpty());
    }
}

TEST_F(ThreadSearchWidgetsTest, EscapeIsTheFieldsAndTheCloseButtonEndsTheSearch)
{
    SearchColumn &shown = show();
    int windowEscapes = 0;
    // A window-wide Escape shortcut acts as the rival: if the field let the key pass, the counter
    // would rise to 1.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &shown);
    QObject::connect(shortcut, &QShortcut::activated, [&windowEscapes] { ++windowEscapes; });

    QTest::mouseClick(&toggle(), Qt::LeftButton);
    QTest::keyClicks(&field(), QStringLiteral("trip"));
    QTest::keyClick(&field(), Qt::Key_Escape);
    EXPECT_FALSE(search->isSearching());
    EXPECT_EQ(windowEscapes, 0) << "the field consumes Escape";

    QTest::mouseClick(&toggle(), Qt::LeftButton);
    QTest::keyClicks(&field(), QStringLiteral("trip"));
    QTest::mouseClick(&closeButton(), Qt::LeftButton);
    EXPECT_FALSE(search->isSearching()) << "the button closes the search, not only the text";

    // The keyboard reaches the button too.
    QTest::mouseClick(&toggle(), Qt::LeftButton);
    QTest::keyClicks(&field(), QStringLiteral("trip"));
    // The close button is hidden while the field is empty, so text has to be typed before the Tab
    // walk can find it.
    EXPECT_TRUE(test::tabWalkFrom(field()).contains(&closeButton()));
    QTest::keyClick(&closeButton(), Qt::Key_Space);
    EXPECT_FALSE(search->isSearching());
    EXPECT_TRUE(search->searchText().isEmpty());
    // Closing also puts the summary search back to idle, even though "trip" had been typed and not
    // yet answered.
    EXPECT_EQ(search->summarySearch().phase(), ThreadSearchPhase::idle());
}

TEST_F(ThreadSearchWidgetsTest, TheHostsRequestFocusesTheOpenFieldAgain)
{
    SearchColumn &shown = show();
    searchRequested = true;
    search->takeSearchRequest();
    EXPECT_TRUE(shown.row->isVisible());
    EXPECT_TRUE(field().hasFocus());

    QTest::keyClicks(&field(), QStringLiteral("tr"));
    // Moving the focus away first makes the second request do real work, since the search then no
    // longer counts the field as focused.
    toggle().setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(search->isSearchFocused()) << "the field reports losing the focus";
    searchRequested = true;
    search->takeSearchRequest();
    EXPECT_TRUE(field().hasFocus());
    // The repeated request neither closes the search nor clears what was typed.
    EXPECT_EQ(field().text(), QStringLiteral("tr"));
}

// No title contains "zebra", yet the no-match notice has to wait until the summaries have answered
// too, here with an empty list.
TEST_F(ThreadSearchWidgetsTest, StatusSectionShowsNoMatchOnceSettled)
{
    SearchColumn &shown = show();
    QTest::mouseClick(&toggle(), Qt::LeftButton);
    QTest::keyClicks(&field(), QStringLiteral("zebra"));
    EXPECT_FALSE(shown.status->showsNoMatch()) << "the summaries are still being searched";
    afterPause();
    reply({});
    EXPECT_TRUE(shown.status->showsNoMatch());
    EXPECT_TRUE(shown.shownTitles().isEmpty());
    test::grabAndSave(shown, QStringLiteral("SidebarSearchNoMatch"));

    // The text is set on the search this time, not typed; sync carries it to the field.
    search->setSearchText(QStringLiteral("zebra crossing"));
    afterPause();
    // The last call is the one for the new text, so its failure is what the status must show. The
    // exception arrives once events have been pumped.
    backend.calls.last().reply.fail(std::make_exception_ptr(std::runtime_error("offline")));
    test::pumpEvents();
    EXPECT_EQ(shown.status->statusLines().phase(), ThreadSearchPhase::failed());
    // A failed summary search counts as settled, so the notice appears beside the failure.
    EXPECT_TRUE(shown.status->showsNoMatch());
    test::grabAndSave(shown, QStringLiteral("SidebarSearchFailed"));
}

} // namespace
} // namespace quorell
