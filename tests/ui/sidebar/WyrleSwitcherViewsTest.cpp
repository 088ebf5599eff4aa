/*
 * Drives the switcher's header, popup, rows and list with real Qt events and reads back what they
 * show, what a screen reader gets and what the host is asked to do. SetUp fills plain fixture
 * members (wyrles, threads, activities, unread ids) from which the switcher takes its content. A
 * popup test then goes in a fixed order: showHeader() builds the column, openPopup() clicks the
 * header's button, and row() searches the rows of that open popup. Requests to the host come back
 * as strings in calls, so a move shows up as text such as "move w2 1" and the wyrle list stays as
 * it was until a test changes it.
 */
#include "ui/sidebar/WyrleSwitcherHeader.h"
#include "ui/sidebar/WyrleSwitcherList.h"
#include "ui/sidebar/WyrleSwitcherPopup.h"
#include "ui/sidebar/WyrleSwitcherRow.h"

#include "tests/support/Async.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/sidebar/WyrleSwitcherFixture.h"
#include "ui/design/ThemeApplier.h"
#include "ui/sidebar/ActivityMarks.h"
#include "ui/sidebar/ConversationActivityCaption.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/OtherWyrleCurrentLine.h"
#include "ui/sidebar/SidebarLabelRow.h"

#include <QtCore/QMimeData>
#include <QtGui/QAccessible>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Activity = ConversationActivity;
using test::switcherThread;
using test::switcherWyrle;

// A waiting activity puts a WaitingMark on its wyrle's row, a moving one does not. Both are spoken
// and captioned by their text.
const Activity viewsNeedsOK = Activity::waiting(QStringLiteral("Needs your OK"));
const Activity viewsSending = Activity::moving(QStringLiteral("Sent to Ada"));

// Ids in the order the rows stand in, so one comparison checks both the content and the order of
// the list.
QStringList rowIds(const WyrleSwitcherList &list)
{
    QStringList ids;
    for (const WyrleSwitcherRow *row : list.rows())
        ids << row->wyrleId();
    return ids;
}

// Qt keeps the interface in its own cache, so callers must not delete it. It is null for a widget
// without one.
QAccessibleInterface *accessibleOf(QWidget &widget)
{
    return QAccessible::queryAccessibleInterface(&widget);
}

// What a drag of text brings to a row: entering, moving over it, leaving and
// dropping, sent by hand as the platform would.
class RowDrag
{
public:
    explicit RowDrag(const QString &text) { m_data.setText(text); }
    // Leaves the mime data empty, with no text format at all, for the case of a drag that carries
    // something other than text.
    RowDrag() = default;

    bool enter(QWidget &row)
    {
        // The event holds a bare pointer to m_data, which lives as long as the RowDrag. A drop
        // event starts out ignored, so an accepted result means that a widget took it.
        QDragEnterEvent event(row.rect().center(), Qt::MoveAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&row, &event);
        return event.isAccepted();
    }
    void leave(QWidget &row)
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(&row, &event);
    }
    bool drop(QWidget &row)
    {
        QDropEvent event(QPointF(row.rect().center()), Qt::MoveAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&row, &event);
        return event.isAccepted();
    }

private:
    QMimeData m_data;
};

// The sidebar's header in a 260-pixel column over the switcher of the fixture.
class WyrleSwitcherViewsTest : public test::WyrleSwitcherFixture
{
protected:
    void SetUp() override
    {
        WyrleSwitcherFixture::SetUp();
        // One wyrle for each case: Home is a default one at index 0, Garden gets selected below,
        // Shed waits for an answer, and Workshop is moving, unread and too long for one line.
        wyrles = {switcherWyrle("home", "Home", true), switcherWyrle("w1", "Garden"), switcherWyrle("w2", "Shed"),
            switcherWyrle("w3", "Workshop with a rather long name that goes on")};
        // Activities are keyed by thread, not by wyrle: w2 owns t1, t1 needs an OK, so the row of
        // w2 shows "Needs your OK". In the same way w3 reaches "Sent to Ada" through t2.
        threadsByWyrleId = {{QStringLiteral("w2"), {switcherThread("t1", "w2")}},
            {QStringLiteral("w3"), {switcherThread("t2", "w3")}}};
        liveActivities = {{QStringLiteral("t1"), viewsNeedsOK}, {QStringLiteral("t2"), viewsSending}};
        unreadWyrleIds = {QStringLiteral("w3")};
        // The name comes back as the title of the popup's settings row.
        person.set(User{.id = QStringLiteral("u1"),
            .email = QStringLiteral("ada@example.com"),
            .name = QStringLiteral("Ada")});
        navigator->selectWyrle(QStringLiteral("w1"));
        // The result is dropped on purpose: a later take() is compared with an exact list, which
        // must not include this first selection.
        surfaces.take();
    }

    void TearDown() override
    {
        // The header was built on *switcher, so the widgets go before the base class takes its own
        // state down. The header pointer dangles from here on.
        column.reset();
        WyrleSwitcherFixture::TearDown();
    }

    // Can be called again within a test: the new column replaces the old one and deletes it
    // together with its header. References from an earlier call are then no longer valid.
    WyrleSwitcherHeader &showHeader(ColorScheme scheme = ColorScheme::light)
    {
        column = std::make_unique<QWidget>();
        column->setPalette(stoneWidgetPalette(scheme));
        column->setAutoFillBackground(true);
        // Takes the scheme's palette and swaps just the window colour, so the header is drawn on
        // the selection colour while its text keeps the colours of the scheme.
        QPalette background = column->palette();
        background.setColor(QPalette::Window, stoneColor(StoneColor::selection, scheme));
        column->setPalette(background);
        auto *layout = new QVBoxLayout(column.get());
        layout->setContentsMargins(0, 8, 0, 0);
        header = new WyrleSwitcherHeader(*switcher, column.get());
        layout->addWidget(header);
        layout->addStretch(1);
        // The width matters to the tests: the header reports 260 as the row width, and the popup's
        // list comes out at 260 - 16 = 244. The height has no such role, as the stretch takes what
        // is left.
        column->resize(260, 200);
        column->show();
        test::pumpEvents();
        return *header;
    }

    // Needs showHeader() first. The events are pumped before returning, so callers can rely on the
    // popup's geometry and focus.
    WyrleSwitcherPopup &openPopup()
    {
        QTest::mouseClick(header->button(), Qt::LeftButton);
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // reference, so these checks record a failure and go on.
        EXPECT_TRUE(switcher->showSwitcher());
        EXPECT_TRUE(header->popup());
        test::pumpEvents();
        return *header->popup();
    }

    // Finds a row by id, not by position, because a row object can take on another wyrle when the
    // order changes. Needs an open popup with at least one row.
    WyrleSwitcherRow &row(const char *wyrleId)
    {
        for (WyrleSwitcherRow *candidate : header->popup()->list()->rows()) {
            if (candidate->wyrleId() == QString::fromUtf8(wyrleId))
                return *candidate;
        }
        // Records the failure and hands out the first row, so that the caller still has a real
        // reference to work with.
        ADD_FAILURE() << "no row " << wyrleId;
        return *header->popup()->list()->rows().first();
    }

    // Owns the header through Qt's parent link; the raw pointer below is valid until the next
    // showHeader() or TearDown.
    std::unique_ptr<QWidget> column;
    WyrleSwitcherHeader *header = nullptr;
};

TEST_F(WyrleSwitcherViewsTest, TheHeaderNamesTheWyrleAndWhatGoesOnElsewhere)
{
    WyrleSwitcherHeader &shown = showHeader();
    const auto *title = shown.findChild<OneLineText *>(QStringLiteral("wyrle-switcher-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Garden"));
    // Garden is selected and Home has no activity, which leaves lines for Shed and Workshop, in
    // list order.
    QStringList lines;
    for (const OtherWyrleCurrentLine *line : shown.findChildren<OtherWyrleCurrentLine *>())
        lines << line->name();
    EXPECT_EQ(lines,
        (QStringList{QStringLiteral("Shed"), QStringLiteral("Workshop with a rather long name that goes on")}));

    QAccessibleInterface *accessible = accessibleOf(*shown.button());
    ASSERT_TRUE(accessible);
    EXPECT_EQ(shown.button()->objectName(), QStringLiteral("wyrle-switcher"));
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Wyrle: Garden"));
    EXPECT_EQ(accessible->text(QAccessible::Value),
        QStringLiteral("Shed, Needs your OK; Workshop with a rather long name that goes on, Sent to Ada"));
    // AT-SPI carries no value text: the description reads it before the hint.
    EXPECT_EQ(accessible->text(QAccessible::Description),
        QStringLiteral(
            "Shed, Needs your OK; Workshop with a rather long name that goes on, Sent to Ada, Switch wyrle"));
    // The button speaks for the title and the lines inside it, so they must not turn up as
    // elements of their own and be read twice.
    EXPECT_EQ(accessible->childCount(), 0);
    // A line too long for the sidebar is cut: the pointer reads it whole.
    EXPECT_EQ(shown.button()->toolTip(),
        QStringLiteral("Shed · Needs your OK\nWorkshop with a rather long name that goes on · Sent to Ada"));
    EXPECT_EQ(switcher->switcherRowWidth(), 260) << "the header reports its width";
    test::saveGrab(*column, QStringLiteral("WyrleSwitcherHeader"));

    // The selection moves: the header follows at once, without being told.
    navigator->selectWyrle(QStringLiteral("w2"));
    EXPECT_EQ(title->text(), QStringLiteral("Shed"));
    // findChildren also returns hidden widgets and those waiting for deleteLater, so the line of
    // Shed must have left the tree already, with no pass of the event loop. Garden has no activity
    // and gets none in its place, which leaves Workshop.
    EXPECT_EQ(shown.findChildren<OtherWyrleCurrentLine *>().size(), 1) << "the selected wyrle has no line";

    // No selection while the list loads, then after a failed load.
    navigator->setSelectedWyrleId(std::nullopt);
    EXPECT_EQ(title->text(), QStringLiteral("Loading…"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Wyrle: loading…"));
    // A plain fixture member that notifies nobody, unlike the navigator, so the switcher has to be
    // told through inputsChanged().
    wyrlesLoadFailed = true;
    switcher->inputsChanged();
    EXPECT_EQ(title->text(), QString());
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Wyrle: "));
}

TEST_F(WyrleSwitcherViewsTest, ThePopupListsTheWyrlesUnderTheHeader)
{
    // The second round builds a new column over the first, so the popup of the first round has to
    // be closed and gone by the end of the loop body.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const char *name = scheme == ColorScheme::dark ? "dark" : "light";
        SCOPED_TRACE(name);
        showHeader(scheme);
        WyrleSwitcherPopup &popup = openPopup();
        EXPECT_TRUE(popup.isVisible());
        EXPECT_TRUE(test::unnamedScrollStopsIn(popup).isEmpty()) << "Tab goes to the rows, not to the list";
        EXPECT_TRUE(popup.windowFlags().testFlag(Qt::Popup));
        EXPECT_EQ(test::accessibleNameOf(popup), QStringLiteral("Wyrles")) << "a screen reader names what opened";
        EXPECT_EQ(popup.list()->width(), 244) << "16 narrower than the header";
        EXPECT_EQ(rowIds(*popup.list()),
            (QStringList{QStringLiteral("home"), QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")}));
        // The popup is a window of its own, so its top is compared with the button's lower edge in
        // global coordinates.
        EXPECT_GE(popup.geometry().top(), header->button()->mapToGlobal(QPoint(0, header->button()->height())).y())
            << "under the header";

        // The selected wyrle's check mark, the waiting one's mark and caption, the unread dot.
        EXPECT_TRUE(row("w1").findChild<QWidget *>(QStringLiteral("checkmark"))->isVisibleTo(&row("w1")));
        // Rows without a mark still hold the hidden widget, so findChild must not return null
        // here. isVisibleTo asks whether the mark would show inside its row, whatever the state of
        // the windows around it.
        EXPECT_FALSE(row("w2").findChild<QWidget *>(QStringLiteral("checkmark"))->isVisibleTo(&row("w2")));
        EXPECT_TRUE(row("w2").findChild<WaitingMark *>()->isVisibleTo(&row("w2")));
        EXPECT_EQ(row("w2").findChild<ConversationActivityCaption *>()->activity(), viewsNeedsOK);
        EXPECT_FALSE(row("w3").findChild<WaitingMark *>()->isVisibleTo(&row("w3")));
        EXPECT_TRUE(row("w3").findChild<ActivityDot *>()->isVisibleTo(&row("w3")));
        EXPECT_FALSE(row("w1").findChild<ActivityDot *>()->isVisibleTo(&row("w1")));
        EXPECT_EQ(popup.list()->settingsRow()->title(), QStringLiteral("Ada"));
        EXPECT_EQ(popup.list()->createRow()->title(), QStringLiteral("New Wyrle…"));
        test::saveGrab(popup, QStringLiteral("WyrleSwitcherPopup-") + QString::fromLatin1(name));
        popup.close();
        EXPECT_FALSE(switcher->showSwitcher()) << "closing the popup dismisses it";
        // The popup reference must not be used after this pass, since popup() has to be null once
        // it is over.
        test::pumpEvents();
        EXPECT_FALSE(header->popup());
    }
}

TEST_F(WyrleSwitcherViewsTest, EachRowSpeaksAsOneSelectableButtonWithItsMoves)
{
    showHeader();
    openPopup();
    struct Case
    {
        const char *id;
        QString value;
        bool selected;
        QStringList actions;
    };
    const QString press = QAccessibleActionInterface::pressAction();
    // Home is a default wyrle and cannot move. The rest move among themselves: w1 is the first of
    // them and has no "Move Up", w3 is the last and has no "Move Down", w2 in the middle has both.
    const QList<Case> cases{
        {"home", QString(), false, {press}},
        {"w1", QString(), true, {press, QStringLiteral("Move Down")}},
        {"w2", QStringLiteral("Needs your OK"), false, {press, QStringLiteral("Move Up"), QStringLiteral("Move Down")}},
        {"w3", QStringLiteral("Sent to Ada, Unread"), false, {press, QStringLiteral("Move Up")}},
    };
    for (const Case &c : cases) {
        QAccessibleInterface *accessible = accessibleOf(row(c.id));
        ASSERT_TRUE(accessible) << c.id;
        // Queried anew for the row of the case, then checked as one element: name, value and state
        // sit on the row itself and it has no children.
        EXPECT_EQ(accessible->text(QAccessible::Name), row(c.id).accessibleName()) << c.id;
        EXPECT_EQ(accessible->text(QAccessible::Value), c.value) << c.id;
        EXPECT_EQ(accessible->state().selected, c.selected) << c.id;
        EXPECT_EQ(accessible->childCount(), 0) << c.id;
        EXPECT_EQ(accessible->actionInterface()->actionNames(), c.actions) << c.id;
    }
    // The number in the call is the index to move to, with Home counted as 0: w2 stands at 2, so
    // one step up gives 1.
    accessibleOf(row("w2"))->actionInterface()->doAction(QStringLiteral("Move Up"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("move w2 1")});
}

TEST_F(WyrleSwitcherViewsTest, ChoosingARowSelectsItsWyrleAndClosesThePopup)
{
    showHeader();
    openPopup();
    QTest::mouseClick(&row("w2"), Qt::LeftButton);
    EXPECT_EQ(navigator->selectedWyrleId(), QStringLiteral("w2"));
    EXPECT_FALSE(switcher->showSwitcher());
    EXPECT_EQ(surfaces.take(), QStringList{QStringLiteral("overview switcher")});
    // Lets the closed popup go before the next one is opened.
    test::pumpEvents();
    EXPECT_FALSE(header->popup());

    openPopup();
    QTest::mouseClick(header->popup()->list()->createRow(), Qt::LeftButton);
    EXPECT_FALSE(switcher->showSwitcher());
    // Opens again straight after a close, with no pass of the event loop between, so a popup that
    // is still on its way out must not block a new one.
    openPopup();
    QTest::mouseClick(header->popup()->list()->settingsRow(), Qt::LeftButton);
    EXPECT_FALSE(switcher->showSwitcher());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("create switcher"), QStringLiteral("settings switcher")}));

    // The sidebar collapses under an open popup: the popup goes with it.
    openPopup();
    // No events are pumped after this: hiding the column has to dismiss the switcher and clear
    // popup() at once.
    column->hide();
    EXPECT_FALSE(switcher->showSwitcher());
    EXPECT_FALSE(header->popup());
}

TEST_F(WyrleSwitcherViewsTest, TheKeyboardMovesThroughTheRowsChoosesAndEscapes)
{
    showHeader();
    openPopup();
    EXPECT_TRUE(row("w1").hasFocus()) << "the popup opens on the selected wyrle";
    QTest::keyClick(&row("w1"), Qt::Key_Down);
    // An ASSERT, because the Return below is sent to w2 directly and would choose it even if the
    // arrow key had not moved the focus.
    ASSERT_TRUE(row("w2").hasFocus());
    QTest::keyClick(&row("w2"), Qt::Key_Return);
    EXPECT_EQ(navigator->selectedWyrleId(), QStringLiteral("w2"));
    EXPECT_FALSE(switcher->showSwitcher());
    test::pumpEvents();

    WyrleSwitcherPopup &popup = openPopup();
    // Sent to whichever widget holds the focus, not to the popup, so Escape has to work from
    // there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(switcher->showSwitcher());
}

TEST_F(WyrleSwitcherViewsTest, TheContextMenuMovesAndLeavesThePopupOpen)
{
    showHeader();
    WyrleSwitcherPopup &popup = openPopup();
    EXPECT_FALSE(row("home").makeContextMenu()) << "a default wyrle has no menu";

    QContextMenuEvent event(QContextMenuEvent::Mouse, row("w2").rect().center(),
        row("w2").mapToGlobal(row("w2").rect().center()));
    // sendEvent must return while the menu is still open. A row that ran the menu with exec()
    // would hold the test here until the menu closed.
    QApplication::sendEvent(&row("w2"), &event);
    // The topmost popup is the menu, lying over the switcher's own popup. Had no menu opened, the
    // cast would give null for the switcher popup and the ASSERT would stop the test.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), QStringLiteral("wyrle-switcher-row-menu"));
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Move Up"), QStringLiteral("Move Down")}));

    // The host moves Shed down and hands the new order back, as the place store does.
    menu->actions().at(1)->trigger();
    menu->close();
    EXPECT_EQ(calls, QStringList{QStringLiteral("move w2 3")});
    // Keeps the row pointers from before the move, to tell refilled rows from newly made ones.
    const QList<WyrleSwitcherRow *> before = popup.list()->rows();
    // Turns home, w1, w2, w3 into home, w1, w3, w2, which matches the recorded "move w2 3".
    wyrles.move(2, 3);
    // No pass of the event loop here: the offscreen platform deactivates the
    // application once the menu's window has gone, which closes every popup.
    switcher->inputsChanged();
    EXPECT_TRUE(switcher->showSwitcher()) << "moves leave the popup open";
    ASSERT_EQ(header->popup(), &popup);
    EXPECT_EQ(popup.list()->rows(), before) << "rows are kept by index";
    EXPECT_EQ(rowIds(*popup.list()),
        (QStringList{QStringLiteral("home"), QStringLiteral("w1"), QStringLiteral("w3"), QStringLiteral("w2")}));
    // row("w2") now finds the object at index 3, which showed w3 a moment ago. Its mark must
    // switch on and the one at index 2 must switch off.
    EXPECT_TRUE(row("w2").findChild<WaitingMark *>()->isVisibleTo(&row("w2"))) << "the activity moved with it";
    EXPECT_FALSE(row("w3").findChild<WaitingMark *>()->isVisibleTo(&row("w3")));
    // The platform's deactivation is spent here, not in the next test.
    test::pumpEvents();
}

TEST_F(WyrleSwitcherViewsTest, DraggingHighlightsOneRowAndADropMovesTheWyrle)
{
    showHeader();
    openPopup();
    EXPECT_FALSE(row("home").dragPayload()) << "a default wyrle cannot be dragged";
    // The caller owns the payload. Its text is the bare wyrle id, the same form that RowDrag sends
    // below.
    const std::unique_ptr<QMimeData> payload(row("w3").dragPayload());
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->text(), QStringLiteral("w3"));

    // Across two rows as Qt delivers it: the leave of a row before the enter of the next.
    RowDrag drag(QStringLiteral("w3"));
    EXPECT_TRUE(drag.enter(row("w1")));
    EXPECT_TRUE(row("w1").isDropTarget());
    // Samples a pixel halfway across and two down from the top, where the row's highlight shows.
    const QImage highlighted = row("w1").grab().toImage();
    EXPECT_TRUE(test::nearColor(highlighted.pixelColor(highlighted.width() / 2, 2),
        stoneColor(StoneColor::hover, ColorScheme::light)));
    drag.leave(row("w1"));
    EXPECT_TRUE(drag.enter(row("w2")));
    EXPECT_FALSE(row("w1").isDropTarget()) << "one row at a time";
    EXPECT_TRUE(row("w2").isDropTarget());
    // w2 stands at index 2 and w3 takes that place, hence "move w3 2".
    EXPECT_TRUE(drag.drop(row("w2")));
    EXPECT_FALSE(row("w2").isDropTarget());
    EXPECT_EQ(calls, QStringList{QStringLiteral("move w3 2")});

    // Refused: a default wyrle's id, an unknown id, and anything but text.
    RowDrag defaultWyrle(QStringLiteral("home"));
    // The answer to the enter is not checked here: what counts for a wrong id is that the drop is
    // refused and no call is made.
    defaultWyrle.enter(row("w2"));
    EXPECT_FALSE(defaultWyrle.drop(row("w2")));
    RowDrag unknown(QStringLiteral("nope"));
    unknown.enter(row("home"));
    EXPECT_FALSE(unknown.drop(row("home")));
    RowDrag nothing;
    EXPECT_FALSE(nothing.enter(row("w1")));
    // Still the one move from the accepted drop above.
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(switcher->showSwitcher());
}

TEST_F(WyrleSwitcherViewsTest, ThirtyWyrlesScrollUnderAFooterThatStays)
{
    QList<Wyrle> many;
    // Ids run from m0 to m29, so the activities and the unread id from SetUp match none of these
    // rows. The temporary byte arrays live until the end of the statement, which keeps both
    // pointers valid during the call.
    for (int i = 0; i < 30; ++i)
        many << switcherWyrle(QByteArray("m").append(QByteArray::number(i)).constData(),
            QByteArray("Wyrle ").append(QByteArray::number(i)).constData());
    wyrles = many;
    showHeader();
    WyrleSwitcherPopup &popup = openPopup();
    QScrollArea *scroll = popup.list()->scrollArea();
    // The height stops at 420 however many rows there are; the rest is reached through the scroll
    // bar.
    EXPECT_EQ(scroll->height(), 420);
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The footer lies below the scrolling rows, inside the popup.
    SidebarLabelRow *settings = popup.list()->settingsRow();
    EXPECT_FALSE(scroll->isAncestorOf(settings));
    EXPECT_TRUE(settings->isVisible());
    // The two widgets have different parents, so both edges are mapped to the popup before they
    // are compared.
    EXPECT_GE(settings->mapTo(&popup, QPoint(0, 0)).y(), scroll->mapTo(&popup, QPoint(0, scroll->height())).y());
    EXPECT_LE(settings->mapTo(&popup, QPoint(0, settings->height())).y(), popup.height());
    test::saveGrab(popup, QStringLiteral("WyrleSwitcherPopup-thirty"));
}

TEST_F(WyrleSwitcherViewsTest, InASheetTheFooterScrollsIconsGrowAndNamesWrap)
{
    // Takes the fields the switcher makes for its own header and changes one flag, so the list
    // runs here without a popup.
    WyrleSwitcherListFields fields = switcher->listFields(switcher->header());
    fields.inSheet = true;
    WyrleSwitcherList list(fields);
    list.setPalette(stoneWidgetPalette(ColorScheme::light));
    list.setAutoFillBackground(true);
    list.resize(300, 520);
    list.show();
    test::pumpEvents();

    EXPECT_TRUE(list.scrollArea()->isAncestorOf(list.settingsRow())) << "the footer scrolls with the rows";
    // Index 3 is w3, the wyrle whose name does not fit on one line at this width.
    WyrleSwitcherRow *workshop = list.rows().at(3);
    EXPECT_EQ(workshop->findChild<QWidget *>(QStringLiteral("WyrleIcon"))->width(), 32);
    auto *name = workshop->findChild<QLabel *>();
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->wordWrap());
    // A name is text that a person typed, so markup in it must not be interpreted.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_GT(name->height(), QFontMetrics(name->font()).height()) << "the long name takes two lines";
    test::saveGrab(list, QStringLiteral("WyrleSwitcherList-sheet"));
}

} // namespace
} // namespace quorell
