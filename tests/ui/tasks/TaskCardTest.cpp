/*
 * Exercises the task card and the widgets around it: its menus, labels, board column, lead agent
 * choices and write-back line. Every callback of a card appends a short text to one list, so a
 * test acts on a widget and then compares that list, which shows both what ran and in which order.
 * Menus are filled when they are about to show, so tests emit that signal before reading their
 * actions. All times come from a fixed source, and no page or backend is involved.
 */
#include "ui/tasks/TaskCard.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/support/OpenedLinks.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/tasks/BoardColumnView.h"
#include "ui/tasks/ChangeLeadAgentMenu.h"
#include "ui/tasks/DoItForMeButton.h"
#include "ui/tasks/TaskLabelsView.h"
#include "ui/tasks/TaskWriteBackLine.h"

#include <QtCore/QMimeData>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell {
namespace {

TaskTimeSource cardTime()
{
    // The fixed moment keeps text that depends on the date the same on every run. The sleep
    // finishes at once, whatever delay it is given, so nothing here waits on a timer.
    return TaskTimeSource{.now = [] { return QDateTime(QDate(2026, 3, 9), QTime(9, 0), QTimeZone::utc()); },
        .calendar = [] { return TaskCalendar{}; },
        .sleep = [](std::chrono::milliseconds, CancellationToken) -> QCoro::Task<void> { co_return; }};
}

// The stage in_progress is why menus built from this task offer moves to the other three columns
// only. The ampersand in the title is deliberate test data: Qt treats it as a shortcut marker in
// menu and button text, while names read aloud must keep it.
TaskItem cardTask(const QString &id = QStringLiteral("t1"))
{
    TaskItem task;
    task.id = id;
    task.title = QStringLiteral("Write the release notes & send them");
    task.status = QStringLiteral("open");
    task.payload.stage = QStringLiteral("in_progress");
    return task;
}

// Names count from 1, so cardLabels(5) gives label-1 to label-5. The third colour cannot be
// parsed, which makes any card with three or more labels cope with a bad value; past five labels
// the colours repeat.
QList<TaskLabel> cardLabels(int count)
{
    const QStringList colors{QStringLiteral("#D97706"), QStringLiteral("#2563EB"), QStringLiteral("not hex"),
        QStringLiteral("#16A34A"), QStringLiteral("#9333EA")};
    QList<TaskLabel> labels;
    for (int i = 0; i < count; ++i)
        labels.append(TaskLabel{.name = QStringLiteral("label-%1").arg(i + 1), .color = colors[i % colors.size()]});
    return labels;
}

// The provider decides the text shown beside the name in the menus: openai reads as OpenAI, and an
// empty one as No connection set.
Role cardAgent(const QString &id, const QString &provider)
{
    Role role;
    role.id = id;
    role.name = QStringLiteral("Agent ") + id;
    role.provider = provider;
    return role;
}

// A card in a window, recording every callback it makes.
class TaskCardTest : public ::testing::Test
{
protected:
    // Callbacks with an argument record it too, so choosing the Review column adds "move review".
    // Enum values are recorded as numbers, as in "pin 1". The callbacks hold the fixture, so they
    // are only good for as long as the test runs.
    TaskCardFields fields(TaskItem task = cardTask())
    {
        return TaskCardFields{.task = std::move(task),
            .onLabel = [this](const QString &label) { calls.append(QStringLiteral("label ") + label); },
            .onMove = [this](BoardColumn column) { calls.append(QStringLiteral("move ") + column.id()); },
            .onMarkDone = [this] { calls.append(QStringLiteral("mark done")); },
            .onReopen = [this] { calls.append(QStringLiteral("reopen")); },
            .onClose = [this] { calls.append(QStringLiteral("close")); },
            .onTalk = [this] { calls.append(QStringLiteral("talk")); },
            .lead = TaskLead{.hasLead = true,
                .choices =
                    TasksViewModel::LeadChoices{.others = {cardAgent(QStringLiteral("a1"), QStringLiteral("openai"))}},
                .onDoIt = [this](const Role &agent) { calls.append(QStringLiteral("do it ") + agent.id); },
                .onChange = [this](const Role &agent) { calls.append(QStringLiteral("change ") + agent.id); }},
            .onPin = [this](TaskPinPeriod period) { calls.append(QStringLiteral("pin %1").arg(int(period))); },
            .onUnpin = [this] { calls.append(QStringLiteral("unpin")); },
            .onReview =
                [this](TaskPinReviewAction action) { calls.append(QStringLiteral("review %1").arg(int(action))); },
            .onDetails = [this] { calls.append(QStringLiteral("details")); }};
    }

    // The window is the card's parent and deletes it, so callers get a reference and own nothing.
    // Each call adds another card to the layout; to change a card already shown, use its
    // setFields.
    TaskCard &show(TaskCardFields cardFields)
    {
        auto *card = new TaskCard(std::move(cardFields), cardTime(), &window);
        window.layout()->addWidget(card);
        window.resize(280, 160);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *card;
    }

    static QStringList menuTexts(QMenu &menu)
    {
        // Stands in for opening the menu: the signal makes it fill itself without a popup on
        // screen.
        Q_EMIT menu.aboutToShow();
        QStringList texts;
        // A bare separator becomes a dash. One that carries text is a heading, such as "Last
        // used", and keeps that text.
        for (QAction *action : menu.actions())
            texts.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("—") : action->text());
        return texts;
    }

    // Matches the whole text, the trailing ellipsis included. It does not fill the menu, so the
    // about-to-show signal must have been sent before. When nothing matches it records a failure
    // and returns null.
    static QAction *menuAction(QMenu &menu, const QString &text)
    {
        for (QAction *action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no " << text.toStdString();
        return nullptr;
    }

    void SetUp() override
    {
        // Giving the layout its parent installs it on the window, and show() relies on it being
        // there.
        new QVBoxLayout(&window);
        window.setObjectName(QStringLiteral("taskCardWindow"));
    }

    // Declared before the window, so it is destroyed after it and the widgets never outlive their
    // theme.
    test::AppTheme theme;
    QWidget window;
    QStringList calls;
};

TEST_F(TaskCardTest, TheButtonMenuAndTheContextMenuOfferTheSameItems)
{
    TaskCard &card = show(fields());
    EXPECT_EQ(card.objectName(), QStringLiteral("task-card:t1"));
    QToolButton &actions = card.actionsButton();
    EXPECT_EQ(actions.objectName(), QStringLiteral("task-actions:t1"));
    EXPECT_EQ(actions.accessibleName(), QStringLiteral("Actions for Write the release notes & send them"));
    // There is no "Move to In progress", since the task is already there, and no "Unpin", since it
    // is not pinned.
    const QStringList expected{QStringLiteral("Do it for me…"), QStringLiteral("Talk it through"),
        QStringLiteral("Close"), QStringLiteral("Change Lead Agent…"), QStringLiteral("—"), QStringLiteral("Details…"),
        QStringLiteral("Pin for today"), QStringLiteral("Pin for this week"), QStringLiteral("Move to To do"),
        QStringLiteral("Move to Review"), QStringLiteral("Move to Done")};
    EXPECT_EQ(menuTexts(*actions.menu()), expected);
    EXPECT_EQ(menuTexts(card.contextMenu()), expected);

    // One action comes from the button's menu and two from the context menu, yet all of them land
    // in the same list, so both menus run the same callbacks.
    menuAction(*actions.menu(), QStringLiteral("Move to Review"))->trigger();
    menuAction(card.contextMenu(), QStringLiteral("Pin for this week"))->trigger();
    menuAction(card.contextMenu(), QStringLiteral("Details…"))->trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("move review"), QStringLiteral("pin 1"), QStringLiteral("details")}));
    test::grabAndSave(window, QStringLiteral("task-card"));
}

TEST_F(TaskCardTest, TheLeadSubmenusHandOverOrChangeTheLead)
{
    TaskCard &card = show(fields());
    QMenu &menu = *card.actionsButton().menu();
    // Order matters: the submenus hang on actions of this menu, so it must be filled before they
    // can be found, and each submenu then fills on its own signal.
    Q_EMIT menu.aboutToShow();
    QMenu *doIt = menuAction(menu, QStringLiteral("Do it for me…"))->menu();
    QMenu *change = menuAction(menu, QStringLiteral("Change Lead Agent…"))->menu();
    ASSERT_TRUE(doIt && change);
    EXPECT_EQ(change->objectName(), QStringLiteral("task-change-lead"));
    Q_EMIT doIt->aboutToShow();
    Q_EMIT change->aboutToShow();
    ASSERT_EQ(doIt->actions().size(), 1);
    EXPECT_EQ(doIt->actions()[0]->objectName(), QStringLiteral("task-lead-choice:a1"));
    // Qt menus draw what follows a tab in the shortcut column, which sets the provider apart from
    // the agent's name.
    EXPECT_EQ(doIt->actions()[0]->text(), QStringLiteral("Agent a1\tOpenAI"));
    doIt->actions()[0]->trigger();
    change->actions()[0]->trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("do it a1"), QStringLiteral("change a1")}));
}

TEST_F(TaskCardTest, AccessibleActionsNameTheCardsVocabulary)
{
    TaskItem task = cardTask();
    // Without a title the card has to read as "Untitled" wherever its name is spoken, the actions
    // button included.
    task.title.reset();
    TaskCardFields cardFields = fields(task);
    // Being pinned for today removes that choice, leaving the week and "Unpin". With a handoff
    // under way the last action reads "Open thread", and it still runs the talk callback.
    cardFields.pinClassification = TaskPinClassification::today;
    cardFields.handoff = TaskHandoff::working;
    TaskCard &card = show(cardFields);
    // Asks Qt's accessibility layer, the way a screen reader would, so actions are found and run
    // by name without opening any menu.
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&card);
    ASSERT_TRUE(element && element->actionInterface());
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Untitled"));
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("Today, In progress"));
    EXPECT_TRUE(element->text(QAccessible::Description).startsWith(QStringLiteral("Today, In progress")))
        << "AT-SPI carries no value text";
    EXPECT_EQ(card.actionsButton().accessibleName(), QStringLiteral("Actions for Untitled"));
    EXPECT_EQ(element->actionInterface()->actionNames(),
        (QStringList{QStringLiteral("Details"), QStringLiteral("Pin for this week"), QStringLiteral("Unpin"),
            QStringLiteral("Move to To do"), QStringLiteral("Move to Review"), QStringLiteral("Move to Done"),
            QStringLiteral("Open thread")}));
    element->actionInterface()->doAction(QStringLiteral("Move to Done"));
    element->actionInterface()->doAction(QStringLiteral("Unpin"));
    element->actionInterface()->doAction(QStringLiteral("Open thread"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("move done"), QStringLiteral("unpin"), QStringLiteral("talk")}));
}

TEST_F(TaskCardTest, TheActionsButtonShowsAFocusRingWhenTheKeyboardReachesIt)
{
    TaskCard &card = show(fields());
    // The same card is switched between schemes while shown, so the ring must be drawn again in
    // colours that stand out in both.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        theme.setScheme(scheme);
        EXPECT_GE(test::focusRingContrast(card.actionsButton()), 3.0);
    }
}

TEST_F(TaskCardTest, AClickOpensTheDetailsExceptWhileSaving)
{
    TaskCardFields cardFields = fields();
    TaskCard &card = show(cardFields);
    test::clickThroughWindow(card);
    EXPECT_EQ(calls, QStringList{QStringLiteral("details")});

    // Saving is set on the card already shown. The list is emptied first because it still holds
    // the "details" of the click above; after that neither a click nor Return may add anything.
    cardFields.isSaving = true;
    card.setFields(cardFields);
    calls.clear();
    test::clickThroughWindow(card);
    QTest::keyClick(&card, Qt::Key_Return);
    EXPECT_FALSE(card.actionsButton().isEnabled());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TaskCardTest, ADragCarriesExactlyTheTaskId)
{
    // The space, slash and umlaut would give away any escaping or trimming on the way into the
    // drag data.
    TaskCard &card = show(fields(cardTask(QStringLiteral("task 7/ä"))));
    const std::unique_ptr<QMimeData> data = card.dragData();
    EXPECT_EQ(data->text(), QStringLiteral("task 7/ä"));
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
}

TEST_F(TaskCardTest, LabelsShowAsChipsThenACountAndFallBackToOneMenu)
{
    TaskItem task = cardTask();
    // Five labels show as three chips and a "+2" menu with the other two. The second chip is
    // therefore label-2, and the last entry in the menu is label-5.
    task.payload.item = TaskGatheredItem{.labels = cardLabels(5)};
    TaskCard &card = show(fields(task));
    auto *labels = card.findChild<TaskLabelsView *>();
    ASSERT_TRUE(labels);
    EXPECT_FALSE(labels->isCompact());
    ASSERT_EQ(labels->chips().size(), 3);
    EXPECT_EQ(labels->chips()[0]->accessibleName(), QStringLiteral("Label label-1"));
    EXPECT_EQ(labels->overflowMenu().text(), QStringLiteral("+2"));
    EXPECT_EQ(labels->overflowMenu().accessibleName(), QStringLiteral("2 more labels"));
    test::grabAndSave(window, QStringLiteral("task-card-labels"));
    test::clickThroughWindow(*labels->chips()[1]);
    labels->overflowMenu().menu()->actions().last()->trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("label label-2"), QStringLiteral("label label-5")}));

    // At 150 pixels the chips no longer fit, so one menu stands for all five labels. The short
    // wait lets the new layout run before it is checked.
    window.resize(150, 160);
    QTest::qWait(0);
    ASSERT_TRUE(labels->isCompact());
    EXPECT_TRUE(labels->compactMenu().isVisible());
    EXPECT_EQ(labels->compactMenu().text(), QStringLiteral("5 labels"));
    // The chips are only hidden, so they can still be asked about here.
    EXPECT_FALSE(labels->chips()[0]->isVisible());
    test::grabAndSave(window, QStringLiteral("task-card-labels-compact"));

    // The item stays and its label list becomes empty, which must hide the view as a whole.
    task.payload.item->labels = QList<TaskLabel>{};
    TaskCardFields noLabels = fields(task);
    card.setFields(noLabels);
    EXPECT_FALSE(labels->isVisible());
}

TEST_F(TaskCardTest, AColumnKeepsItsCardsAndTakesADroppedTaskId)
{
    QStringList dropped;
    // The column hands the dropped id to this callback, and its answer tells the column whether
    // the drop was taken.
    auto *column = new BoardColumnView(
        BoardColumn::stage(TaskStage::review), cardTime(),
        [&dropped](const QString &id) {
            dropped.append(id);
            return true;
        },
        &window);
    window.layout()->addWidget(column);
    column->setCards({fields(cardTask(QStringLiteral("a"))), fields(cardTask(QStringLiteral("b")))});
    window.resize(300, 320);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(column->objectName(), QStringLiteral("board-column:review"));
    // Remembered so that the next update can show that a task keeps its card, instead of getting a
    // new one under the same id.
    TaskCard *b = column->card(QStringLiteral("b"));
    ASSERT_TRUE(b);
    test::grabAndSave(window, QStringLiteral("board-column"));

    TaskItem renamed = cardTask(QStringLiteral("b"));
    renamed.title = QStringLiteral("Renamed");
    // One update does three things: a leaves, b stays with a new title and moves to the front, and
    // c arrives.
    column->setCards({fields(renamed), fields(cardTask(QStringLiteral("c")))});
    EXPECT_EQ(column->card(QStringLiteral("b")), b);
    EXPECT_EQ(b->fields().task.title, QStringLiteral("Renamed"));
    // A card set again shows only what changed; a new title reaches every place it is read.
    EXPECT_EQ(b->accessibleName(), QStringLiteral("Renamed"));
    EXPECT_EQ(b->actionsButton().toolTip(), QStringLiteral("Actions for Renamed"));
    EXPECT_TRUE(b->findChild<QLabel *>() && b->findChild<QLabel *>()->text() == QStringLiteral("Renamed"));
    EXPECT_EQ(b->objectName(), QStringLiteral("task-card:b"));
    EXPECT_EQ(column->cards().size(), 2);
    EXPECT_EQ(column->cards().first(), b);
    EXPECT_EQ(column->card(QStringLiteral("a")), nullptr);

    // Spaces around the id are trimmed before the callback sees it. An empty id is refused without
    // calling it, which is why the list holds b alone.
    EXPECT_TRUE(column->dropTask(QStringLiteral(" b ")));
    EXPECT_FALSE(column->dropTask(QString()));
    EXPECT_EQ(dropped, QStringList{QStringLiteral("b")});
}

TEST_F(TaskCardTest, AColumnStacksItsCardsInTheGivenOrderAcrossUpdates)
{
    auto *column = new BoardColumnView(BoardColumn::stage(TaskStage::review), cardTime(), {}, &window);
    window.layout()->addWidget(column);
    window.resize(300, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Reordered, one new in front, two gone, then a swap with a new one last.
    const QList<QStringList> steps{{u"a"_qs, u"b"_qs, u"c"_qs}, {u"a"_qs, u"c"_qs, u"b"_qs},
        {u"d"_qs, u"a"_qs, u"c"_qs, u"b"_qs}, {u"a"_qs, u"b"_qs}, {u"b"_qs, u"a"_qs, u"e"_qs}};
    for (const QStringList &ids : steps) {
        QList<TaskCardFields> cards;
        for (const QString &id : ids)
            cards.append(fields(cardTask(id)));
        column->setCards(cards);
        // Moving cards around only posts layout requests. They have to be delivered now, or the
        // positions read below would still be those of the step before.
        QCoreApplication::sendPostedEvents();
        QList<TaskCard *> onScreen;
        // Cards that left the column could still be among its children for a while, so only the
        // visible ones count.
        for (TaskCard *card : column->findChildren<TaskCard *>()) {
            if (card->isVisible())
                onScreen.append(card);
        }
        // Children come in the order they were added, not as they stand on screen; sorting by
        // their top edge gives the order a person sees.
        std::ranges::sort(onScreen, {}, [](const TaskCard *card) { return card->y(); });
        QStringList stacked;
        for (const TaskCard *card : onScreen)
            stacked.append(card->fields().task.id);
        EXPECT_EQ(stacked, ids);
    }
}

TEST_F(TaskCardTest, TheDoItForMeButtonListsTheChoicesAsTheyComeIn)
{
    QStringList handed;
    QStringList retried;
    // Starts in the failed state, so the menu offers a retry in place of agents. The same object
    // is edited and set again further down, which keeps its callbacks.
    TaskLead lead{.failedToLoad = true,
        .onRetry = [&retried] { retried.append(QStringLiteral("retry")); },
        .onDoIt = [&handed](const Role &agent) { handed.append(agent.id); }};
    auto *button = new DoItForMeButton(cardTask(), lead, &window);
    window.layout()->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->button().objectName(), QStringLiteral("task-do-it:t1"));
    EXPECT_EQ(menuTexts(button->menu()),
        (QStringList{QStringLiteral("Couldn't load the agents"), QStringLiteral("Try Again")}));
    menuAction(button->menu(), QStringLiteral("Try Again"))->trigger();
    EXPECT_EQ(retried, QStringList{QStringLiteral("retry")});

    using Marked = TasksViewModel::LeadChoices::Marked;
    // The failure flag has to be cleared along with giving the choices, as both live in the same
    // lead.
    lead.failedToLoad = false;
    lead.choices =
        TasksViewModel::LeadChoices{.marked =
                                        Marked{.agent = cardAgent(QStringLiteral("m"), QStringLiteral("claude_agent")),
                                            .reason = Marked::Reason::lastUsed},
            .others = {cardAgent(QStringLiteral("o"), QString())}};
    button->setLead(lead);
    // The marked agent comes first under a heading that gives the reason, then a separator, then
    // the others. The last entry is therefore agent o, the one handed over next.
    EXPECT_EQ(menuTexts(button->menu()),
        (QStringList{QStringLiteral("Last used"), QStringLiteral("Agent m\tClaude · on this computer"),
            QStringLiteral("—"), QStringLiteral("Agent o\tNo connection set")}));
    button->menu().actions().last()->trigger();
    EXPECT_EQ(handed, QStringList{QStringLiteral("o")});
    test::grabAndSave(window, QStringLiteral("do-it-for-me"));

    // A default lead has neither choices nor a failure, and that combination reads as still
    // loading.
    auto *change = new ChangeLeadAgentMenu(TaskLead{}, &window);
    EXPECT_EQ(change->objectName(), QStringLiteral("task-change-lead"));
    EXPECT_EQ(menuTexts(*change->menu()), QStringList{QStringLiteral("Loading agents…")});
}

TEST_F(TaskCardTest, TheOutsideLinkOpensTheItemsWebAddress)
{
    TaskItem task = cardTask();
    // The source names the service in the menu entry, while the address to open comes from the
    // gathered item; the entry is tested with both set.
    task.payload.source = QStringLiteral("linear");
    task.payload.item = TaskGatheredItem{.url = QUrl(QStringLiteral("https://linear.app/q/issue/ENG-4"))};
    TaskCard &card = show(fields(task));
    // Has to exist before the action is triggered, so that the opened address ends up in its list.
    test::OpenedLinks links;
    QMenu &menu = card.contextMenu();
    Q_EMIT menu.aboutToShow();
    menuAction(menu, QStringLiteral("Open in Linear"))->trigger();
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(QStringLiteral("https://linear.app/q/issue/ENG-4"))});
}

TEST_F(TaskCardTest, TheWriteBackLineShowsOnlyForATaskThatWritesBack)
{
    TaskItem github = cardTask();
    github.payload.source = QStringLiteral("github");
    github.writesBack = true;
    auto *line = new TaskWriteBackLine(github, &window);
    window.layout()->addWidget(line);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(line->objectName(), QStringLiteral("task-write-back:t1"));
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().startsWith(u"The GitHub issue closes and reopens with this task."));
    EXPECT_EQ(line->textFormat(), Qt::PlainText);

    // An unset flag counts as not writing back, so a line already on screen must hide when its
    // task changes.
    github.writesBack.reset();
    line->setTask(github);
    EXPECT_FALSE(line->isVisible());
    // Here the flag is set and the line still stays hidden, so the flag alone is not enough: the
    // source matters too. The object name follows the new task even while nothing is shown.
    TaskItem notion = cardTask(QStringLiteral("t2"));
    notion.payload.source = QStringLiteral("notion");
    notion.writesBack = true;
    line->setTask(notion);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(line->objectName(), QStringLiteral("task-write-back:t2"));
}

} // namespace
} // namespace quorell
