/*
 * Builds small windows with known faults, runs one check on each, and asserts which findings come
 * back and which do not. The fixture's after() shows the window, settles its layout and hands the
 * check a Screen made at that moment. holds() then looks for a part of a finding's wording, so
 * these tests also pin the phrases and coordinates the checks write. The Tab walk tests assert
 * besides what the walk leaves behind: focus, selection, scroll position and typed text. The last
 * test needs no window and feeds replies straight to BackendAnswers.
 */
#include "tests/e2e/Person.h"
#include "tests/e2e/ShownWindows.h"
#include "tests/e2e/checks/BackendAnswers.h"
#include "tests/e2e/checks/Checks.h"
#include "tests/e2e/checks/LookChecks.h"
#include "tests/e2e/checks/Screen.h"
#include "tests/e2e/checks/ScreenChecksFocusedCard.h"
#include "tests/e2e/checks/TabCycle.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace quorell::e2e {

namespace {

// A plain window of 400×300 filled by what a case puts in it, shown in
// front, and the person looking at it.
class ScreenChecksTest : public testing::Test
{
protected:
    ScreenChecksTest()
        : m_checks(m_backend)
    {
        // Fixed colours keep the contrast cases free of the platform's theme: #202020 on white is
        // about 16:1. The rule reaches the children too, and a case overrides it with a style
        // sheet on its own widget.
        m_window.setStyleSheet(QStringLiteral("QWidget { background: #ffffff; color: #202020; }"));
        m_window.resize(400, 300);
    }

    // The Person and the Screen end with this call, so a check hands back findings by value. The
    // window and what build put in it live on in the fixture, which lets a test ask its widgets
    // about their state afterwards.
    Findings after(const std::function<void(QWidget &window)> &build,
        const std::function<Findings(const Screen &)> &check)
    {
        build(m_window);
        m_window.show();
        // EXPECT rather than ASSERT: a fatal assertion needs a function that returns void.
        EXPECT_TRUE(waitUntilInFront(m_window));
        // Layouts settle through posted events. Delivering them now gives the widgets their final
        // geometry before the Screen takes its pictures.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        Person person(m_window, m_shots.path(), m_checks);
        return check(Screen(person));
    }

    // Both conditions must hold for the same finding. An empty list gives false, so an
    // EXPECT_FALSE alone also passes when the check reported nothing at all; most cases pair it
    // with an EXPECT_TRUE that proves the check ran.
    static bool holds(const Findings &found, ScreenCheck check, const QString &part)
    {
        return std::any_of(found.cbegin(), found.cend(),
            [&](const Finding &f) { return f.check == check && f.what.contains(part); });
    }

    // The order of these members matters: m_checks takes m_backend in its constructor, so the
    // backend must be built first and destroyed after it.
    fake::FakeBackend m_backend;
    LookChecks m_checks;
    QTemporaryDir m_shots;
    QWidget m_window;
};

// The window owns the label as its parent. Call this before the window is shown: a child added to
// a window already visible stays hidden until it is shown itself.
QLabel *labelAt(QWidget &window, const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, &window);
    label->setGeometry(geometry);
    return label;
}

TEST_F(ScreenChecksTest, ATextWithoutRoomIsCutUnlessItIsElidedWithItsTooltip)
{
    const Findings found = after(
        [](QWidget &window) {
            // 35 characters in 60 px leave less than 2 px for each, too little in any ordinary
            // font.
            labelAt(window, QStringLiteral("A sentence that needs far more room"), {10, 10, 60, 20});
            labelAt(window, QStringLiteral("Fits"), {10, 40, 200, 20});
            QLabel *elided = labelAt(window, QStringLiteral("A sentence\u2026"), {10, 70, 80, 20});
            elided->setToolTip(QStringLiteral("A sentence that was elided on purpose"));
            // Here the height is what lacks: wrapped at 80 px the words take several lines, and 20
            // px hold about one.
            QLabel *wrapped = labelAt(window, QStringLiteral("Words that wrap over several lines of a narrow label"),
                {10, 100, 80, 20});
            wrapped->setWordWrap(true);
        },
        [](const Screen &screen) { return cutTexts(screen); });
    EXPECT_TRUE(holds(found, ScreenCheck::cutText, QStringLiteral("\"A sentence that needs far more room\"")));
    EXPECT_TRUE(holds(found, ScreenCheck::cutText, QStringLiteral("needs"))
        && holds(found, ScreenCheck::cutText, QStringLiteral("Words that wrap")));
    EXPECT_FALSE(holds(found, ScreenCheck::cutText, QStringLiteral("\"Fits\"")));
    EXPECT_FALSE(holds(found, ScreenCheck::cutText, QStringLiteral("elided")));
}

TEST_F(ScreenChecksTest, ControlsOverOneAnotherOrOutsideTheirAreaAreCoveredButAScrolledOneIsNot)
{
    // "Under" covers 10 to 110 across and 10 to 40 down, "Over" 60 to 160 and 20 to 50, so they
    // share 50x20 px. The later sibling is stacked on top.
    const Findings found = after(
        [](QWidget &window) {
            (new QPushButton(QStringLiteral("Under"), &window))->setGeometry(10, 10, 100, 30);
            (new QPushButton(QStringLiteral("Over"), &window))->setGeometry(60, 20, 100, 30);
            auto *strip = new QWidget(&window);
            // The strip is 100 px wide and its button runs from 60 to 160, so 60 px are cut off
            // with no way to scroll to them. In the window the button starts at 10 + 60 = 70, the
            // position the finding must name.
            strip->setGeometry(10, 100, 100, 30);
            (new QPushButton(QStringLiteral("Half out"), strip))->setGeometry(60, 0, 100, 30);
            auto *scroll = new QScrollArea(&window);
            scroll->setGeometry(200, 100, 150, 60);
            auto *page = new QWidget;
            // The page is 300 px high in an area of 60, so the button at 40 to 70 is cut at the
            // lower edge too. Scrolling brings the rest into view, which is why it must not be
            // reported.
            page->setFixedSize(150, 300);
            (new QPushButton(QStringLiteral("Scrolled"), page))->setGeometry(0, 40, 100, 30);
            scroll->setWidget(page);
        },
        [](const Screen &screen) { return coveredControls(screen); });
    EXPECT_TRUE(holds(found, ScreenCheck::coveredControls, QStringLiteral("\"Over\"")));
    EXPECT_TRUE(holds(found, ScreenCheck::coveredControls,
        QStringLiteral("\"Half out\" at 70,100 100x30 lies partly outside")));
    EXPECT_FALSE(holds(found, ScreenCheck::coveredControls, QStringLiteral("Scrolled")));
}

TEST_F(ScreenChecksTest, AFaintTextIsMeasuredOnThePaintedPixels)
{
    const Findings found = after(
        [](QWidget &window) {
            // #b0b0b0 on white is about 2.2:1, and text of ordinary size needs 4.5:1.
            labelAt(window, QStringLiteral("Faint"), {10, 10, 100, 20})
                ->setStyleSheet(QStringLiteral("color: #b0b0b0"));
            labelAt(window, QStringLiteral("Dark"), {10, 40, 100, 20});
            QLabel *large = labelAt(window, QStringLiteral("Large"), {10, 70, 200, 40});
            // 28 px passes the 24 px from which neededFor() asks for 3.0 instead of 4.5.
            large->setStyleSheet(QStringLiteral("color: #8a8a8a; font-size: 28px"));
            // Raised, its panel a gradient inside a frame fainter than its
            // words: the words read.
            auto *raised = new QPushButton(QStringLiteral("Share"), &window);
            // wordsOf() trims 2 px from each side of a button's picture when both sides exceed 8
            // px. At a pixel ratio of 1 this one shrinks from 80x24 to 76x20 and loses its 1 px
            // border. The words are about 6:1 on the darker end of the gradient, enough for their
            // 10 px size.
            raised->setGeometry(10, 120, 80, 24);
            raised->setStyleSheet(QStringLiteral(
                "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #fefdfc, stop: 1 #f4efe6); border: 1px solid #a6a199; color: #36625f; font-size: 10px"));
        },
        [](const Screen &screen) { return faintTexts(screen); });
    EXPECT_FALSE(holds(found, ScreenCheck::contrast, QStringLiteral("\"Share\"")));
    EXPECT_TRUE(holds(found, ScreenCheck::contrast, QStringLiteral("\"Faint\"")));
    EXPECT_FALSE(holds(found, ScreenCheck::contrast, QStringLiteral("\"Dark\"")));
    // #8a8a8a on white is 3.5:1: enough for large text only.
    EXPECT_FALSE(holds(found, ScreenCheck::contrast, QStringLiteral("\"Large\"")));
}

TEST_F(ScreenChecksTest, ATextScrolledOutOfSightIsNotMeasuredButAFaintOneInTheSeenPartIs)
{
    const Findings found = after(
        [](QWidget &window) {
            auto *scroll = new QScrollArea(&window);
            scroll->setGeometry(10, 10, 200, 120);
            auto *page = new QWidget;
            page->setFixedSize(180, 300);
            // Scrolled so that only the lower part of each label is seen.
            QLabel *away = labelAt(*page, QStringLiteral("Scrolled away"), {0, 0, 180, 60});
            // With the page scrolled by 40, rows 40 to 60 of this label are seen while its line
            // stands at the top, above them. seenEnoughToRead() therefore turns it down before any
            // contrast is measured.
            away->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            QLabel *faint = labelAt(*page, QStringLiteral("Faint below"), {0, 80, 180, 60});
            // This label spans 80 to 140 on the page, so 40 to 100 after the scroll, and its
            // bottom line is in view. At about 1.5:1 it must be found.
            faint->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            faint->setStyleSheet(QStringLiteral("color: #d0d0d0"));
            scroll->setWidget(page);
            // The value is clamped to the bar's range, which is empty until the page is set, so
            // this has to follow setWidget().
            scroll->verticalScrollBar()->setValue(40);
            // White on white measures as bare ground, just as a text out of sight does.
            // textOutOfSight() tells them apart by the rectangle: this label is seen whole, so it
            // is reported.
            labelAt(window, QStringLiteral("Unseen ink"), {10, 200, 200, 20})
                ->setStyleSheet(QStringLiteral("color: #ffffff"));
            // Tall, with its line in the middle, and seen only above it.
            auto *strip = new QWidget(&window);
            strip->setGeometry(220, 10, 160, 30);
            auto *cut = new QPushButton(QStringLiteral("Cut through"), strip);
            // A button centres its line. One of 16 px would lie at rows 22 to 38 of these 60, and
            // the strip shows rows 0 to 30, so the line is cut and not judged.
            cut->setGeometry(0, 0, 160, 60);
            cut->setStyleSheet(QStringLiteral("color: #d0d0d0"));
            // A chip cut at its side down to its room before the text and a
            // letter or two.
            auto *side = new QWidget(&window);
            side->setGeometry(220, 60, 30, 30);
            auto *chip = new QPushButton(QStringLiteral("auth"), side);
            // The room beside the text counts as needed width. If "auth" takes 28 px and a mean
            // letter 7, then 64 - 28 + 3 * 7 = 57 px must be seen, and the strip shows 30.
            chip->setGeometry(0, 0, 64, 30);
            chip->setStyleSheet(QStringLiteral("color: #d0d0d0; padding-left: 18px"));
        },
        [](const Screen &screen) { return faintTexts(screen); });
    EXPECT_FALSE(holds(found, ScreenCheck::contrast, QStringLiteral("\"Scrolled away\"")));
    EXPECT_TRUE(holds(found, ScreenCheck::contrast, QStringLiteral("\"Faint below\"")));
    EXPECT_FALSE(holds(found, ScreenCheck::contrast, QStringLiteral("\"Cut through\"")))
        << "the line its text is on lies below what is seen";
    EXPECT_FALSE(holds(found, ScreenCheck::contrast, QStringLiteral("\"auth\"")));
    EXPECT_TRUE(holds(found, ScreenCheck::contrast, QStringLiteral("\"Unseen ink\"")))
        << "a text seen whole in the colour of its ground is as unread as a faint one";
}

// A scroll bar's thumb is measured against its groove beside it: one in
// nearly the groove's colour is faint; a bar with nothing to scroll is not
// measured.
TEST_F(ScreenChecksTest, AScrollBarsThumbIsMeasuredAgainstItsGroove)
{
    const Findings found = after(
        [](QWidget &window) {
            // Builds a scroll area 200 px high whose vertical bar carries the given object name,
            // which is how the finding quotes it. The page height decides whether there is
            // anything to scroll, the handle colour how well the thumb stands out.
            const auto scrolled = [&window](const QString &name, int left, int pageHeight, const QString &handle) {
                auto *scroll = new QScrollArea(&window);
                scroll->setGeometry(left, 10, 120, 200);
                auto *page = new QWidget;
                page->setFixedSize(90, pageHeight);
                scroll->setWidget(page);
                scroll->verticalScrollBar()->setObjectName(name);
                // With the arrow buttons at zero height the groove fills the bar. The bar rests at
                // its start, so the groove shows below the thumb, and thumbContrast() needs at
                // least 4 px of it to compare with.
                scroll->verticalScrollBar()->setStyleSheet(
                    QStringLiteral("QScrollBar:vertical { background: #ffffff; width: 14px; margin: 0; }"
                                   "QScrollBar::handle:vertical { background: %1; min-height: 20px; }"
                                   "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
                        .arg(handle));
            };
            // #eeeeee on the white groove is about 1.2:1, below the 3.0 a thumb needs.
            scrolled(QStringLiteral("faintThumb"), 10, 600, QStringLiteral("#eeeeee"));
            // #767676 on white is about 4.5:1, well past 3.0.
            scrolled(QStringLiteral("plainThumb"), 140, 600, QStringLiteral("#767676"));
            // A page of 100 px fits the 200 px area, so the bar's maximum equals its minimum and
            // thumbContrast() gives nothing, though the thumb's colour is the faint one.
            scrolled(QStringLiteral("nothingToScroll"), 270, 100, QStringLiteral("#eeeeee"));
        },
        [](const Screen &screen) { return faintTexts(screen); });
    EXPECT_TRUE(holds(found, ScreenCheck::contrast, QStringLiteral("\"faintThumb\"")));
    EXPECT_FALSE(holds(found, ScreenCheck::contrast, QStringLiteral("\"plainThumb\"")));
    EXPECT_FALSE(holds(found, ScreenCheck::contrast, QStringLiteral("\"nothingToScroll\"")));
}

TEST_F(ScreenChecksTest, AnErrorCardFailsUnlessTheRoadExpectsIt)
{
    const Findings found = after(
        [](QWidget &window) {
            // Both texts read as failures, this one by its opening and the next by its phrase, so
            // the expected list alone decides which is reported.
            labelAt(window, QStringLiteral("Could not open the thread"), {10, 10, 300, 20});
            labelAt(window, QStringLiteral("Stream interrupted"), {10, 40, 300, 20});
        },
        [](const Screen &screen) { return errorCards(screen, {QStringLiteral("Stream interrupted")}); });
    EXPECT_TRUE(holds(found, ScreenCheck::unexpectedErrors, QStringLiteral("Could not open the thread")));
    EXPECT_FALSE(holds(found, ScreenCheck::unexpectedErrors, QStringLiteral("Stream interrupted")));
}

TEST_F(ScreenChecksTest, AnIconButtonNeedsANameAndATooltip)
{
    const Findings found = after(
        [](QWidget &window) {
            auto *bare = new QToolButton(&window);
            // The button has no text, so its object name is what the finding can be recognised by.
            bare->setObjectName(QStringLiteral("bare"));
            bare->setIcon(window.style()->standardIcon(QStyle::SP_TrashIcon));
            bare->setGeometry(10, 10, 28, 28);
            auto *named = new QToolButton(&window);
            named->setObjectName(QStringLiteral("named"));
            named->setIcon(window.style()->standardIcon(QStyle::SP_TrashIcon));
            // Name and tooltip answer two separate findings, and a button without text needs both
            // to pass.
            named->setToolTip(QStringLiteral("Delete"));
            named->setAccessibleName(QStringLiteral("Delete"));
            named->setGeometry(50, 10, 28, 28);
        },
        [](const Screen &screen) { return unnamedControls(screen); });
    EXPECT_TRUE(
        holds(found, ScreenCheck::controlNames, QStringLiteral("\"bare\" at 10,10 28x28 has no accessible name")));
    EXPECT_TRUE(holds(found, ScreenCheck::controlNames, QStringLiteral("\"bare\" at 10,10 28x28 shows only an icon")));
    EXPECT_FALSE(holds(found, ScreenCheck::controlNames, QStringLiteral("\"named\"")));
}

TEST_F(ScreenChecksTest, ATextFieldThatTakesTabTrapsTheWalkAndItsTabIsTakenBack)
{
    // Kept outside the callbacks because the check types into the field and the assertions read it
    // after the walk. The fixture's window owns it.
    QTextEdit *field = nullptr;
    TabWalks walks;
    const Findings found = after(
        [&](QWidget &window) {
            auto *layout = new QVBoxLayout(&window);
            field = new QTextEdit;
            layout->addWidget(field);
            layout->addWidget(new QPushButton(QStringLiteral("Send")));
            // The walk starts from the field, whose default is to take Tab as a character.
            field->setFocus();
        },
        [&](const Screen &screen) {
            // Typed, as a person's draft is: the editor keeps it and the Tab
            // in one step of its undo.
            QTest::keyClicks(field, QStringLiteral("draft"));
            return tabCycle(screen, walks);
        });
    EXPECT_TRUE(holds(found, ScreenCheck::tabCycle, QStringLiteral("types a tab at Tab")));
    // Undoing the whole step would lose the draft, and undoing nothing would leave a tab behind
    // it. Exactly the typed word must remain.
    EXPECT_EQ(field->toPlainText(), QStringLiteral("draft"));
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(ScreenChecksTest, TabReachesEveryButtonAndAnUnnamedPageScrollViewIsNoStop)
{
    TabWalks walks;
    const Findings found = after(
        [](QWidget &window) {
            auto *layout = new QVBoxLayout(&window);
            auto *scroll = new QScrollArea;
            // A scroll area accepts focus by Tab by default. This one has an object name but no
            // accessible name, and the finding quotes the object name.
            scroll->setObjectName(QStringLiteral("page"));
            auto *page = new QWidget;
            auto *inside = new QVBoxLayout(page);
            inside->addWidget(new QPushButton(QStringLiteral("First")));
            inside->addWidget(new QPushButton(QStringLiteral("Second")));
            // The page is filled first: without widgetResizable, setWidget() gives it the size its
            // layout asks for at that moment.
            scroll->setWidget(page);
            layout->addWidget(scroll);
            auto *field = new QTextEdit;
            // Without this the field would keep Tab for itself, and the walk would stop there as
            // in the test before.
            field->setTabChangesFocus(true);
            layout->addWidget(field);
        },
        [&](const Screen &screen) { return tabCycle(screen, walks); });
    EXPECT_TRUE(holds(found, ScreenCheck::tabCycle, QStringLiteral("\"page\"")));
    EXPECT_FALSE(holds(found, ScreenCheck::tabCycle, QStringLiteral("never reached")));
    EXPECT_FALSE(holds(found, ScreenCheck::tabCycle, QStringLiteral("keeps the focus")));
}

// Stops a person reaches that the walk once called unreached: the other
// buttons of an exclusive group (arrows move among them), the one button of
// a message that holds the focus already, and the stops of a page taller
// than the window.
class UnreachedStopsTest : public ScreenChecksTest
{
protected:
    // Runs the walk and keeps the wording of those findings that call a stop unreached or the
    // window without focus. Other findings of the walk are dropped, so a case here does not fail
    // over an unnamed view. Comparing with an empty list prints the offending wordings on failure.
    QStringList unreachedAfter(const std::function<void(QWidget &window)> &build)
    {
        TabWalks walks;
        QStringList unreached;
        for (const Finding &finding : after(build, [&](const Screen &screen) { return tabCycle(screen, walks); })) {
            if (finding.what.contains(QStringLiteral("never reached"))
                || finding.what.contains(QStringLiteral("no focus")))
                unreached.append(finding.what);
        }
        return unreached;
    }
};

TEST_F(UnreachedStopsTest, TheOtherButtonsOfAnExclusiveGroup)
{
    EXPECT_EQ(unreachedAfter([](QWidget &window) {
        auto *layout = new QHBoxLayout(&window);
        // A button group is exclusive by default, so checking "List" leaves "Grid" unchecked and
        // Tab passes it by. The walk has to count "Grid" as reached through its group.
        auto *group = new QButtonGroup(&window);
        for (const QString &name : {QStringLiteral("List"), QStringLiteral("Grid")}) {
            auto *button = new QToolButton;
            button->setText(name);
            button->setCheckable(true);
            group->addButton(button);
            layout->addWidget(button);
        }
        group->buttons().first()->setChecked(true);
        layout->addWidget(new QPushButton(QStringLiteral("Sort")));
    }),
        QStringList());
}

TEST_F(UnreachedStopsTest, TheOneButtonOfAMessageThatHoldsTheFocus)
{
    EXPECT_EQ(unreachedAfter([](QWidget &window) {
        auto *layout = new QVBoxLayout(&window);
        auto *ok = new QPushButton(QStringLiteral("OK"));
        layout->addWidget(ok);
        // The only stop already has the focus, so Tab leads from OK back to OK and the focus never
        // changes. The walk must not take that for a window without stops.
        ok->setFocus();
    }),
        QStringList());
}

TEST_F(UnreachedStopsTest, TheStopsOfAPageTallerThanTheWindow)
{
    EXPECT_EQ(unreachedAfter([](QWidget &window) {
        auto *layout = new QVBoxLayout(&window);
        auto *scroll = new QScrollArea;
        // Keeps the scroll area itself from being a stop, so the walk meets only buttons.
        scroll->setFocusPolicy(Qt::NoFocus);
        // The page follows the height its layout needs. Even at 20 px a row, 30 rows come to 600
        // px in a window of 300, so many buttons are out of sight until the focus scrolls to them.
        scroll->setWidgetResizable(true);
        auto *page = new QWidget;
        auto *inside = new QVBoxLayout(page);
        for (int row = 0; row < 30; ++row)
            inside->addWidget(new QPushButton(QStringLiteral("Row %1").arg(row)));
        scroll->setWidget(page);
        layout->addWidget(new QPushButton(QStringLiteral("Top")));
        layout->addWidget(scroll);
        layout->addWidget(new QPushButton(QStringLiteral("Bottom")));
    }),
        QStringList());
}

TEST_F(ScreenChecksTest, TheWalkLeavesWhatAListHasChosenAsItWas)
{
    QTableWidget *table = nullptr;
    TabWalks walks;
    // The findings are dropped on purpose: this test is about the table's state after the walk.
    after(
        [&](QWidget &window) {
            auto *layout = new QVBoxLayout(&window);
            table = new QTableWidget(5, 1);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            layout->addWidget(table);
            layout->addWidget(new QPushButton(QStringLiteral("Open")));
            // In single selection by rows, making the cell current also selects its row. The walk
            // starts with row 1 both current and selected.
            table->setCurrentCell(1, 0);
            table->setFocus();
        },
        [&](const Screen &screen) { return tabCycle(screen, walks); });
    // Tab moves from row to row inside the table, choosing each.
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), 0);
    // The current cell and the selection are kept separately, and restoring one does not prove the
    // other, so both are checked.
    const QModelIndexList chosen = table->selectionModel()->selectedRows();
    // Fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().row(), 1);
}

// Adds the selectable flag to what Qt reports for a button, which is how the accessibility tree
// shows that this card can be chosen. All else comes from the base class.
class FocusedCardAccessible final : public QAccessibleWidget
{
public:
    explicit FocusedCardAccessible(QWidget *card)
        : QAccessibleWidget(card, QAccessible::Button)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        return state;
    }
};

// Qt passes the class name with its namespaces, so renaming the class or moving it silently turns
// this factory off. A null result leaves the object to other factories and to Qt's own interfaces.
// Qt takes ownership of the interface returned.
QAccessibleInterface *focusedCardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("quorell::e2e::ScreenChecksFocusedCard"))
        return new FocusedCardAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

TEST_F(ScreenChecksTest, TheWalkChoosesNoCardWhoseSelectionFollowsTheFocus)
{
    // Factories apply to the whole process, and Qt keeps the interface it once made for an object.
    // Install it before the cards exist, and remove it before the test ends so that later tests
    // are not affected.
    QAccessible::installFactory(focusedCardAccessible);
    QStringList chosen;
    ScreenChecksFocusedCard *first = nullptr;
    TabWalks walks;
    const Findings found = after(
        [&](QWidget &window) {
            auto *layout = new QVBoxLayout(&window);
            auto *grid = new QPushButton(QStringLiteral("Grid"));
            layout->addWidget(grid);
            for (const QString &title : {QStringLiteral("Notes"), QStringLiteral("Board")}) {
                auto *card = new ScreenChecksFocusedCard(title);
                // The title is captured by value because the loop's variable is gone when the
                // signal comes. The list is captured by reference and collects the cards in the
                // order they were focused.
                QObject::connect(card, &ScreenChecksFocusedCard::focused, card,
                    [&chosen, title] { chosen.append(title); });
                layout->addWidget(card);
                first = first ? first : card;
            }
            // The focus starts on a plain button, so showing the window selects no card and
            // anything in chosen comes from the walk.
            grid->setFocus();
        },
        [&](const Screen &screen) { return tabCycle(screen, walks); });
    QAccessible::removeFactory(focusedCardAccessible);
    EXPECT_TRUE(chosen.isEmpty()) << chosen.join(u',').toStdString();
    EXPECT_FALSE(holds(found, ScreenCheck::tabCycle, QStringLiteral("never reached")));
    // Past the walk the card tells its focus again.
    first->setFocus(Qt::TabFocusReason);
    // Exactly one entry shows two things: the card's signal works again, and no focus from the
    // walk is told late.
    EXPECT_EQ(chosen, QStringList{QStringLiteral("Notes")});
}

TEST_F(ScreenChecksTest, AViewAtItsEndIsPutBackAtItsEndThoughItGrewWhileTheWalkWentRound)
{
    QScrollArea *timeline = nullptr;
    TabWalks walks;
    after(
        [&](QWidget &window) {
            auto *layout = new QVBoxLayout(&window);
            timeline = new QScrollArea;
            timeline->setAccessibleName(QStringLiteral("Conversation"));
            auto *history = new QWidget;
            // An explicit size is kept by setWidget(), and without widgetResizable the area never
            // changes it. The later growth to 900 therefore stays.
            history->resize(360, 600);
            auto *rows = new QVBoxLayout(history);
            // An earlier reply's receipt: reached, the history above it fills in.
            auto *receipt = new ScreenChecksFocusedCard(QStringLiteral("Worked 1 second"));
            // Makes the content 300 px taller in the middle of the walk, as soon as the focus
            // reaches the receipt.
            QObject::connect(receipt, &ScreenChecksFocusedCard::focused, history,
                [history] { history->resize(history->width(), 900); });
            rows->addWidget(receipt);
            rows->addStretch();
            rows->addWidget(new QPushButton(QStringLiteral("Details")));
            timeline->setWidget(history);
            layout->addWidget(timeline);
        },
        [&](const Screen &screen) {
            // Done in the check rather than in build, since the bar's maximum is right only once
            // the window is shown and laid out.
            timeline->verticalScrollBar()->setValue(timeline->verticalScrollBar()->maximum());
            return tabCycle(screen, walks);
        });
    const QScrollBar *bar = timeline->verticalScrollBar();
    // 600 less the viewport's height was the old maximum. Without this the next line could pass
    // merely because nothing had grown.
    EXPECT_GT(bar->maximum(), 600 - timeline->viewport()->height()) << "the history grew";
    // With a viewport of 280 px the end moves from 320 to 620. Putting back the remembered number
    // 320 would leave the view 300 px short, so the walk must remember that it stood at the end.
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ScreenChecksTest, TheWalkLeavesTheTextSelectedInAFieldAsItWas)
{
    QLineEdit *field = nullptr;
    TabWalks walks;
    after(
        [&](QWidget &window) {
            auto *layout = new QVBoxLayout(&window);
            field = new QLineEdit(QStringLiteral("refused token"));
            layout->addWidget(field);
            layout->addWidget(new QPushButton(QStringLiteral("Connect")));
            field->setFocus();
            // A line edit drops its selection when Tab takes the focus away, so the walk has to
            // put it back.
            field->selectAll();
        },
        [&](const Screen &screen) { return tabCycle(screen, walks); });
    // Typing then replaces it, as it would have before the walk.
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("refused token"));
}

// A row read as one element lists none of its children.
class ClosedRowElement : public QAccessibleWidget
{
public:
    explicit ClosedRowElement(QWidget *row)
        : QAccessibleWidget(row, QAccessible::ListItem)
    {
    }
    // These three overrides must agree: no children, no child at any index, and no index for any
    // element. A reader of the tree then finds nothing below the row.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Repeats the text of one of the row's labels, so that text is heard through the row
        // although the label is hidden. Every other kind of text is empty.
        return t == QAccessible::Name ? QStringLiteral("A mention from Mira") : QString();
    }
};

// Picks the row by its object name and ignores the class, as the row is a plain QWidget. The cast
// gives null for an object that is no widget, and the object is then left to Qt.
QAccessibleInterface *closedRowElement(const QString &, QObject *object)
{
    auto *row = qobject_cast<QWidget *>(object);
    return row && row->objectName() == QLatin1String("closed-row") ? new ClosedRowElement(row) : nullptr;
}

TEST_F(ScreenChecksTest, ARowThatHidesItsButtonsOrTextFromAScreenReaderIsFound)
{
    QAccessible::installFactory(closedRowElement);
    const Findings found = after(
        [](QWidget &window) {
            auto *row = new QWidget(&window);
            row->setObjectName(QStringLiteral("closed-row"));
            row->setGeometry(10, 10, 380, 80);
            labelAt(*row, QStringLiteral("A mention from Mira"), {0, 0, 200, 20});
            // Neither this text nor the button's is part of the row's own name, so both are lost
            // to a screen reader and must be found.
            labelAt(*row, QStringLiteral("Only shown"), {0, 25, 200, 20});
            (new QPushButton(QStringLiteral("Mine"), row))->setGeometry(0, 50, 80, 24);
        },
        [](const Screen &screen) { return accessibleTree(screen); });
    // Removed before the assertions, as the factory would otherwise serve the tests that follow.
    QAccessible::removeFactory(closedRowElement);
    EXPECT_TRUE(holds(found, ScreenCheck::accessibleTree, QStringLiteral("\"Mine\"")));
    EXPECT_TRUE(holds(found, ScreenCheck::accessibleTree, QStringLiteral("\"Only shown\"")));
    // What the row tells itself is heard.
    EXPECT_FALSE(holds(found, ScreenCheck::accessibleTree, QStringLiteral("QLabel showing \"A mention from Mira\"")));
    // A plain widget as a window is read as a filler, not as a window.
    EXPECT_TRUE(holds(found, ScreenCheck::accessibleTree, QStringLiteral("not as a window or dialog")));
}

TEST_F(ScreenChecksTest, AnEmptyDialogOrABareWidgetNamedForAViewStandsIn)
{
    // On the stack though it has a parent: it is destroyed when the test body ends, before the
    // fixture's window, and takes itself off the parent's list of children, so it is not deleted
    // twice.
    QDialog sheet(&m_window);
    const Findings found = after(
        [&](QWidget &window) {
            auto *page = new QWidget(&window);
            // A plain QWidget with nothing in it, whose name is all that suggests a view.
            page->setObjectName(QStringLiteral("TasksView"));
            page->setGeometry(0, 0, 400, 300);
            sheet.setObjectName(QStringLiteral("AgentFormView"));
            sheet.resize(100, 30);
            // Shown here because the Screen lists the windows open when it is made. The finding
            // gives 0,0 since a window's position is told in its own coordinates.
            sheet.show();
        },
        [](const Screen &screen) { return standIns(screen); });
    EXPECT_TRUE(holds(found, ScreenCheck::standIns, QStringLiteral("\"TasksView\"")));
    EXPECT_TRUE(holds(found, ScreenCheck::standIns,
        QStringLiteral("QDialog \"AgentFormView\" at 0,0 100x30 is an empty window")));
}

TEST(BackendAnswers, AFailureFailsUnlessExpectedAndAPathAskedOftenAfterA404IsPolling)
{
    fake::FakeBackend backend;
    BackendAnswers answers(backend);
    // The {id} in the pattern stands for the t1 of the path replied below.
    answers.expect("GET", "/api/v1/threads/{id}/draft", 404, QStringLiteral("the backend's none"));
    // Emitting the signal by hand replaces a real request, so the test sets the order and number
    // of replies exactly.
    Q_EMIT backend.replied("GET", "/api/v1/threads/t1/draft", 404, 0);
    Q_EMIT backend.replied("POST", "/api/v1/turns", 500, 0);
    // Of the two replies only the 500 is unexpected. Reading the findings also uses them up, so
    // each later call reports just what came since.
    Findings found = answers.sinceLastLook();
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.first().what.contains(QStringLiteral("POST /api/v1/turns with 500")));

    // An expected 404 asked for again on each visit is no polling; another is.
    for (int ask = 0; ask < 6; ++ask)
        Q_EMIT backend.replied("GET", "/api/v1/threads/t1/draft", 404, 0);
    EXPECT_TRUE(answers.sinceLastLook().isEmpty());
    // Expects a different path of the same turns, which must not excuse the 404s on events below.
    answers.expect("GET", "/api/v1/turns/{id}/state", 404, QStringLiteral("a turn that went"));
    Q_EMIT backend.replied("GET", "/api/v1/turns/gone/events", 404, 0);
    for (int ask = 0; ask < BackendAnswers::asksAfterNotFound; ++ask)
        Q_EMIT backend.replied("GET", "/api/v1/turns/gone/events", 404, 0);
    found = answers.sinceLastLook();
    // Each 404 is a failed request of its own: the first and the asks after it. With a limit of 3
    // that makes 4 findings, and no polling yet, because the limit is reached but not passed.
    ASSERT_EQ(found.size(), 1 + BackendAnswers::asksAfterNotFound);
    Q_EMIT backend.replied("GET", "/api/v1/turns/gone/events", 404, 0);
    found = answers.sinceLastLook();
    // One ask beyond the limit brings two findings for a single reply: the polling, listed first,
    // and the failed request.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.first().check, ScreenCheck::pollingGone);

    // Found after all: asking for it again is no polling.
    Q_EMIT backend.replied("GET", "/api/v1/memory/m1", 404, 0);
    // The success clears what the 404 left on this path, so the five asks that follow are not
    // counted as polling.
    Q_EMIT backend.replied("GET", "/api/v1/memory/m1", 200, 0);
    for (int ask = 0; ask < 5; ++ask)
        Q_EMIT backend.replied("GET", "/api/v1/memory/m1", 200, 0);
    // Given after the 404 came in and still covering it: replies are held against the expectations
    // when the findings are read, not when they arrive.
    answers.expect("GET", "/api/v1/memory/{id}", 404, QStringLiteral("made in the road"));
    EXPECT_TRUE(answers.sinceLastLook().isEmpty());
}

} // namespace
} // namespace quorell::e2e
