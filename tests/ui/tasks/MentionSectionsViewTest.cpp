/*
 * Puts both mention sections and the review prompt in one real window and works them by clicks,
 * accessible actions and resizes. Mentions come from the fixture's stores through a shared model,
 * while the review prompt is given its rows directly with setRows. Answers leave through callbacks
 * that just record them, so a click changes no store by itself, and a test that needs a mention in
 * flight starts the answer on the store. Widgets are found by object names that carry the mention
 * or task id, as in slack-mention:k1.
 */
#include "ui/tasks/AppMentionsSection.h"
#include "ui/tasks/SlackMentionsSection.h"
#include "ui/tasks/TaskReviewPrompt.h"

#include "tests/support/AccessibleTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/OpenedLinks.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/tasks/MentionStoresFixture.h"
#include "ui/tasks/MentionNoteRow.h"
#include "ui/tasks/SlackMentionRow.h"
#include "ui/tasks/TaskMentionRow.h"
#include "ui/tasks/TaskReviewRow.h"
#include "viewmodels/tasks/MentionSectionsModel.h"

#include <QtCore/QTimeZone>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// What a section passed to its answer callback. The id is the Slack mention's key or the app
// mention's id, such as github:g1, and the defaulted comparison lets whole lists be checked at
// once, order included.
struct MentionViewAnswer
{
    QString id;
    bool mine = false;

    friend bool operator==(const MentionViewAnswer &, const MentionViewAnswer &) = default;
};

// A window holding the two sections and the review prompt, as the list does.
class MentionSectionsViewTest : public ::testing::Test
{
protected:
    // The window is shown with nothing loaded, so later checks see the sections appear and vanish
    // in a live window. The wait is an EXPECT because ASSERT can't be used in a constructor.
    MentionSectionsViewTest()
    {
        auto *layout = new QVBoxLayout(&window);
        slack = new SlackMentionsSection(model, clock,
            {.onAnswer =
                    [this](SlackMention mention, bool mine) {
                        answers.append({mention.key, mine});
                    },
                .onCheckAgain = [this] { ++slackChecks; }},
            &window);
        apps = new AppMentionsSection(model, clock,
            {.onAnswer =
                    [this](TaskMention mention, bool mine) {
                        answers.append({mention.id(), mine});
                    },
                .onCheckAgain = [this] { ++appChecks; }},
            &window);
        review = new TaskReviewPrompt(
            [this](QList<TaskItem> tasks, TaskPinReviewAction action) {
                QStringList ids;
                for (const TaskItem &task : tasks)
                    ids.append(task.id);
                reviews.append({ids, action});
            },
            &window);
        layout->addWidget(slack);
        layout->addWidget(apps);
        layout->addWidget(review);
        // Takes up the height the sections don't need, so that the rows are not stretched to fill
        // the window.
        layout->addStretch();
        window.resize(640, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Finds a widget by type and object name, and puts the name in the failure text. Returning a
    // reference rules out an ASSERT here.
    template <typename T>
    T &shown(const QString &name)
    {
        T *found = window.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }

    // Runs an action by its name as assistive technology would, without a mouse event, so it takes
    // a different way in than clickThroughWindow.
    void runAccessible(QWidget &row, const QString &action)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&row);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        face->actionInterface()->doAction(action);
    }

    // The title follows from the id, so t1 is shown as Task t1. Saving marks the task as having a
    // change under way.
    static TaskReviewRowFields reviewFields(const QString &id, bool saving = false)
    {
        TaskItem task;
        task.id = id;
        task.title = QStringLiteral("Task ") + id;
        return {.task = task, .wyrleName = std::nullopt, .source = QStringLiteral("From Slack"), .isSaving = saving};
    }

    AppTheme theme;
    FakeClock clock{QDateTime(QDate(2026, 12, 30), QTime(12, 0), QTimeZone::utc())};
    MentionStoresFixture stores;
    MentionSectionsModel model{*stores.slack, *stores.apps};
    // Declared after the clock, the stores and the model, so it is destroyed before them and takes
    // the sections with it while what they were built on still stands.
    QWidget window;
    // The window owns these three as its children; the pointers are just for reaching them.
    SlackMentionsSection *slack = nullptr;
    AppMentionsSection *apps = nullptr;
    TaskReviewPrompt *review = nullptr;
    QList<MentionViewAnswer> answers;
    int slackChecks = 0;
    int appChecks = 0;
    QList<std::pair<QStringList, TaskPinReviewAction>> reviews;
};

TEST_F(MentionSectionsViewTest, SectionsShowOnlyWhatTheStoresHold)
{
    EXPECT_FALSE(slack->isVisible());
    EXPECT_FALSE(apps->isVisible());
    EXPECT_FALSE(review->isVisible());

    // This load holds no mention, yet the section shows: it may be visible without a single row.
    stores.loadSlack({}, false);
    EXPECT_TRUE(slack->isVisible());
    EXPECT_NE(window.findChild<QLabel *>(), nullptr);
    EXPECT_EQ(slack->findChildren<SlackMentionRow *>().size(), 0);

    stores.failSlack();
    auto notes = slack->findChildren<MentionNoteRow *>();
    // An ASSERT, because the note is indexed next.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->text(), QStringLiteral("Couldn't check Slack for mentions."));
    clickThroughWindow(*notes[0]->findChild<QAbstractButton *>());
    // The note's button asks for one new check through the callback; the section does not repeat
    // the check itself.
    EXPECT_EQ(slackChecks, 1);
}

TEST_F(MentionSectionsViewTest, ASectionMadeBeforeItsPlaceShowsOnlyOncePlaced)
{
    // The stores are loaded before the sections exist, so these must take their content when made
    // and not wait for a change.
    stores.loadSlack({MentionStoresFixture::slackMentionAt(QStringLiteral("k1"))});
    stores.loadApps({});
    // Made without a parent. Qt shows such a widget as a window of its own, so one that has
    // content must still stay hidden until it is placed. The callbacks are empty because nothing
    // here is clicked.
    auto *early = new SlackMentionsSection(model, clock, {.onAnswer = {}, .onCheckAgain = {}});
    auto *empty = new AppMentionsSection(model, clock, {.onAnswer = {}, .onCheckAgain = {}});
    auto *prompt = new TaskReviewPrompt({});
    prompt->setRows({reviewFields(QStringLiteral("t1"))});
    EXPECT_FALSE(early->isVisible());
    EXPECT_FALSE(prompt->isVisible());
    // Adding to the layout makes the window the parent, and that is the moment a section with
    // content appears.
    window.layout()->addWidget(early);
    window.layout()->addWidget(empty);
    window.layout()->addWidget(prompt);
    EXPECT_TRUE(early->isVisible());
    // Being placed is not enough: with no mentions and no notes the section stays hidden.
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(prompt->isVisible());
}

TEST_F(MentionSectionsViewTest, MineAndNotMineReachThePageWithTheRowsMention)
{
    stores.loadSlack({MentionStoresFixture::slackMentionAt(QStringLiteral("k1")),
        MentionStoresFixture::slackMentionAt(QStringLiteral("k2"))});
    stores.loadApps({MentionStoresFixture::appMentionAt(QStringLiteral("notion"), QStringLiteral("n1")),
        MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g1"))});

    // The second row is used so that an answer carrying the first row's mention would be noticed.
    auto &second = shown<SlackMentionRow>(QStringLiteral("slack-mention:k2"));
    // The second button is Not Mine, hence the false recorded for k2.
    clickThroughWindow(*second.findChildren<QPushButton *>().at(1));
    clickThroughWindow(shown<QPushButton>(QStringLiteral("task-mention-mine:github:g1")));
    // The same answer given through the accessible action instead of a button.
    runAccessible(shown<TaskMentionRow>(QStringLiteral("task-mention:notion:n1")), QStringLiteral("Not Mine"));
    EXPECT_EQ(answers,
        (QList<MentionViewAnswer>{{QStringLiteral("k2"), false}, {QStringLiteral("github:g1"), true},
            {QStringLiteral("notion:n1"), false}}));
    // The row's accessible name tells who wrote and where, so it can be read as one item.
    EXPECT_EQ(second.accessibleName(), QStringLiteral("Slack mention, @Mira in #launch"));

    // A message's markup shows as typed.
    bool plain = false;
    for (QLabel *label : second.findChildren<QLabel *>())
        plain = plain || label->text() == QStringLiteral("Can you check <b>this</b>?");
    EXPECT_TRUE(plain);
    grabAndSave(window, QStringLiteral("mention-sections"));
}

// A screen reader reads each row as one named container with its actions,
// and still reaches its buttons, its link and the mention's words one by one.
TEST_F(MentionSectionsViewTest, ARowsButtonsAndTextsStayItsAccessibleChildren)
{
    // The link is set here because the row's Open in Slack button depends on it.
    SlackMention linked = MentionStoresFixture::slackMentionAt(QStringLiteral("k1"));
    linked.permalink = QUrl(QStringLiteral("https://slack.example/archives/C1/p1"));
    stores.loadSlack({linked});
    stores.loadApps({MentionStoresFixture::appMentionAt(QStringLiteral("notion"), QStringLiteral("n1"))});
    review->setRows({reviewFields(QStringLiteral("t1"))});

    // Each row's object name with the names that must be readable inside it. Others may be present
    // too.
    const struct
    {
        QString row;
        QStringList parts;
    } cases[] = {
        {QStringLiteral("slack-mention:k1"),
            {QStringLiteral("Mine"), QStringLiteral("Not Mine"), QStringLiteral("Open in Slack"),
                QStringLiteral("Can you check <b>this</b>?")}},
        {QStringLiteral("task-mention:notion:n1"),
            {QStringLiteral("Mine"), QStringLiteral("Not Mine"), QStringLiteral("Open in Notion"),
                QStringLiteral("Please look")}},
        {QStringLiteral("task-review:t1"),
            {QStringLiteral("Keep for today"), QStringLiteral("Not today"), QStringLiteral("Task t1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        QWidget &row = shown<QWidget>(c.row);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&row);
        ASSERT_NE(face, nullptr);
        // The interface must give the name set on the widget, not one made up from the row's
        // contents.
        EXPECT_EQ(face->text(QAccessible::Name), row.accessibleName());
        EXPECT_FALSE(face->actionInterface()->actionNames().isEmpty());
        QStringList read;
        for (QAccessibleInterface *part : accessibleDescendants(row)) {
            // Hidden widgets stay in the accessible tree with their invisible state set, so they
            // are left out of what counts as read.
            if (!part->state().invisible)
                read.append(part->text(QAccessible::Name));
        }
        for (const QString &part : c.parts)
            EXPECT_TRUE(read.contains(part)) << part.toStdString() << " among " << read.join(u'|').toStdString();
    }
}

TEST_F(MentionSectionsViewTest, OnlyHttpsItemsOfferTheirLink)
{
    // Collects the links opened from here on, so it has to exist before the first click on one.
    OpenedLinks catcher;
    // An app mention whose link is http, set against the GitHub one, whose https link comes from
    // the fixture.
    TaskMention plain = MentionStoresFixture::appMentionAt(QStringLiteral("linear"), QStringLiteral("l1"));
    plain.url = QUrl(QStringLiteral("http://linear.example/l1"));
    SlackMention linked = MentionStoresFixture::slackMentionAt(QStringLiteral("k1"));
    linked.permalink = QUrl(QStringLiteral("https://slack.example/archives/C1/p1"));
    stores.loadSlack({linked, MentionStoresFixture::slackMentionAt(QStringLiteral("k2"))});
    stores.loadApps({MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g1")), plain});

    // The row's visible button whose text starts with Open in, or null if it offers none. A hidden
    // link button counts as no link.
    const auto linkOf = [](QWidget &row) -> QAbstractButton * {
        for (QAbstractButton *button : row.findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text().startsWith(QStringLiteral("Open in ")))
                return button;
        }
        return nullptr;
    };
    // Nothing here gives k2 a permalink, so it has nothing to open.
    EXPECT_EQ(linkOf(shown<SlackMentionRow>(QStringLiteral("slack-mention:k2"))), nullptr);
    EXPECT_EQ(linkOf(shown<TaskMentionRow>(QStringLiteral("task-mention:linear:l1"))), nullptr);
    QAbstractButton *slackLink = linkOf(shown<SlackMentionRow>(QStringLiteral("slack-mention:k1")));
    QAbstractButton *githubLink = linkOf(shown<TaskMentionRow>(QStringLiteral("task-mention:github:g1")));
    ASSERT_NE(slackLink, nullptr);
    ASSERT_NE(githubLink, nullptr);
    // The button shows the app's proper name, though the mention holds it as github.
    EXPECT_EQ(githubLink->text(), QStringLiteral("Open in GitHub"));
    clickThroughWindow(*slackLink);
    clickThroughWindow(*githubLink);
    EXPECT_EQ(catcher.opened,
        (QList<QUrl>{QUrl(QStringLiteral("https://slack.example/archives/C1/p1")),
            QUrl(QStringLiteral("https://example.com/g1"))}));
}

TEST_F(MentionSectionsViewTest, ARowInFlightIsInertAndStaysTheSameWidget)
{
    stores.loadSlack({MentionStoresFixture::slackMentionAt(QStringLiteral("k1"))});
    SlackMentionRow *row = &shown<SlackMentionRow>(QStringLiteral("slack-mention:k1"));
    // The answer is started on the store and left hanging, so the row is in flight without a click
    // of its own.
    QCoro::Task<bool> answering =
        stores.slack->answer(MentionStoresFixture::slackMentionAt(QStringLiteral("k1")), true);
    // Neither the button nor the accessible action may answer again while the first answer is
    // open.
    clickThroughWindow(*row->findChild<QPushButton *>());
    runAccessible(*row, QStringLiteral("Mine"));
    EXPECT_TRUE(answers.isEmpty());

    // Index 0 is the answer started above. Once it fails, the task ends with false and the row may
    // be used again.
    stores.slackAnswers.fail(0);
    EXPECT_FALSE(runTask(std::move(answering)));
    // The row must be updated in place: the same address proves it was not rebuilt, and the checks
    // below go on using the pointer.
    EXPECT_EQ(window.findChild<SlackMentionRow *>(QStringLiteral("slack-mention:k1")), row);
    bool failureShown = false;
    // The failure is shown inside the row itself, so the search covers its labels and skips hidden
    // ones.
    for (QLabel *label : row->findChildren<QLabel *>())
        failureShown = failureShown
            || (label->isVisible() && label->text() == QStringLiteral("Couldn't answer that mention. Try again."));
    EXPECT_TRUE(failureShown);
    clickThroughWindow(*row->findChild<QPushButton *>());
    // Just the click after the failure is recorded, so the two attempts in flight were dropped and
    // not kept for later.
    EXPECT_EQ(answers, (QList<MentionViewAnswer>{{QStringLiteral("k1"), true}}));
}

TEST_F(MentionSectionsViewTest, AppNotesAndTheFailedCheckOfferTryAgain)
{
    // One app whose check failed and one that was checked in part. Both have a note, but just the
    // failed one can be tried again.
    stores.loadApps({MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g1"))},
        {{.app = QStringLiteral("linear"), .reason = QStringLiteral("failed")},
            {.app = QStringLiteral("notion"), .reason = QStringLiteral("partial")}});
    const auto notes = apps->findChildren<MentionNoteRow *>();
    QStringList shownNotes;
    for (MentionNoteRow *note : notes) {
        // The plus marks a note that offers Try Again, so one comparison covers the texts, their
        // order and the offers.
        if (note->isVisible())
            shownNotes.append(note->text() + (note->offersTryAgain() ? QStringLiteral(" +") : QString()));
    }
    EXPECT_EQ(shownNotes,
        QStringList({QStringLiteral("Couldn't check Linear. +"),
            QStringLiteral("Some Notion items may be missing: not everything could be checked this time.")}));
    EXPECT_NE(window.findChild<QWidget *>(QStringLiteral("app-mentions:linear")), nullptr);

    stores.loadSlack({}, false);
    // The earlier mention and notes are in place when the whole check fails, so this failure is
    // added to what is already shown.
    stores.failApps();
    grabAndSave(window, QStringLiteral("mention-notes"));
    int tries = 0;
    for (MentionNoteRow *note : apps->findChildren<MentionNoteRow *>()) {
        if (note->isVisible() && note->offersTryAgain()) {
            // The callback merely counts, so the notes stay as they are while the loop clicks
            // through them.
            clickThroughWindow(*note->findChild<QAbstractButton *>());
            ++tries;
        }
    }
    // Before the failed check one note offered a retry, now two do, and each click asks for one
    // check.
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(appChecks, 2);
    // The rows the failure left stay above it.
    EXPECT_NE(window.findChild<TaskMentionRow *>(QStringLiteral("task-mention:github:g1")), nullptr);
}

TEST_F(MentionSectionsViewTest, ReviewPromptAnswersOneRowOrAllOfThem)
{
    // Two rows, so that an answer for one and an answer for all can be told apart by the ids
    // recorded.
    review->setRows({reviewFields(QStringLiteral("t1")), reviewFields(QStringLiteral("t2"))});
    ASSERT_TRUE(review->isVisible());
    auto &second = shown<TaskReviewRow>(QStringLiteral("task-review:t2"));
    EXPECT_EQ(second.accessibleName(), QStringLiteral("Still on today: Task t2"));
    EXPECT_FALSE(second.isStacked());
    grabAndSave(window, QStringLiteral("task-review-prompt"));

    // Keep all is found by its text among all the prompt's buttons, as the rows have buttons of
    // their own.
    for (QPushButton *button : review->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Keep all"))
            clickThroughWindow(*button);
    }
    // The search stays inside the second row, because the first has a button with the same text.
    for (QPushButton *button : second.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Not today"))
            clickThroughWindow(*button);
    }
    runAccessible(second, QStringLiteral("Keep for today"));
    using Review = std::pair<QStringList, TaskPinReviewAction>;
    // Keep all makes one call with both ids, in the order of the rows, and not one call for each
    // task. The row's own answers carry a single id.
    EXPECT_EQ(reviews,
        (QList<Review>{{{QStringLiteral("t1"), QStringLiteral("t2")}, TaskPinReviewAction::keep},
            {{QStringLiteral("t2")}, TaskPinReviewAction::clear},
            {{QStringLiteral("t2")}, TaskPinReviewAction::keep}}));
}

TEST_F(MentionSectionsViewTest, ASavingTaskMakesTheButtonsInertButNotTheMenu)
{
    // The first row is idle and the second is saving, so both states stand side by side in one
    // prompt.
    review->setRows({reviewFields(QStringLiteral("t1")), reviewFields(QStringLiteral("t2"), true)});
    auto &saving = shown<TaskReviewRow>(QStringLiteral("task-review:t2"));
    // Clicks go to every button in the prompt, whether it belongs to a row or to the whole list.
    // No recorded answer may contain t2, so an answer for all is held back as well while one task
    // saves.
    for (QPushButton *button : review->findChildren<QPushButton *>())
        clickThroughWindow(*button);
    // Only the idle row's own two buttons answered.
    using Review = std::pair<QStringList, TaskPinReviewAction>;
    EXPECT_EQ(reviews,
        (QList<Review>{{{QStringLiteral("t1")}, TaskPinReviewAction::keep},
            {{QStringLiteral("t1")}, TaskPinReviewAction::clear}}));

    // The saving row's menu still answers: its second entry clears t2, although the buttons did
    // nothing.
    const QList<QAction *> menu = saving.contextMenu().actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), QStringLiteral("Keep for today"));
    menu[1]->trigger();
    EXPECT_EQ(reviews.last(), (Review{{QStringLiteral("t2")}, TaskPinReviewAction::clear}));

    // The same widgets stay while the listed tasks do.
    review->setRows({reviewFields(QStringLiteral("t2"))});
    // The task is no longer saving and t1 has left the list, yet the row for t2 is the same widget
    // with new fields.
    EXPECT_EQ(window.findChild<TaskReviewRow *>(QStringLiteral("task-review:t2")), &saving);
    // A removed row may be waiting for its deferred deletion, which ordinary event processing can
    // leave pending, so it is forced here before the rows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(review->findChildren<TaskReviewRow *>().size(), 1);
}

TEST_F(MentionSectionsViewTest, ANarrowReviewRowStacksItsButtons)
{
    review->setRows({reviewFields(QStringLiteral("t1"))});
    auto &row = shown<TaskReviewRow>(QStringLiteral("task-review:t1"));
    // At 260 wide the row must stack its buttons, and back at 640 it must undo that, so the choice
    // follows the width both ways.
    window.resize(260, 900);
    // Lets the resize and the layout it causes run before the row is asked.
    QTest::qWait(0);
    EXPECT_TRUE(row.isStacked());
    grabAndSave(window, QStringLiteral("task-review-narrow"));
    window.resize(640, 900);
    QTest::qWait(0);
    EXPECT_FALSE(row.isStacked());
}

// Rows laid out narrow with a short text, then given one that wraps, grow to
// hold every line of it above their buttons once the window has laid out,
// and no more, though the window has room to spare.
TEST_F(MentionSectionsViewTest, ANarrowRowGrowsToHoldItsWrappedText)
{
    // Long enough to need at least two lines in a narrow row, which the checks below confirm and
    // do not assume.
    const QString wrapping = QStringLiteral("@demo can you check the copy on the pricing page before Thursday?");
    // Fills all three kinds of row under the same ids each time. Without a text they keep the
    // short ones of the fixture.
    const auto present = [&](const std::optional<QString> &text) {
        SlackMention slackMention = MentionStoresFixture::slackMentionAt(QStringLiteral("k1"));
        TaskMention appMention = MentionStoresFixture::appMentionAt(QStringLiteral("github"), QStringLiteral("g1"));
        TaskReviewRowFields reviewRow = reviewFields(QStringLiteral("t1"));
        if (text) {
            slackMention.text = *text;
            appMention.text = *text;
            reviewRow.task.title = *text;
        }
        stores.loadSlack({slackMention});
        stores.loadApps({appMention});
        review->setRows({reviewRow});
    };
    // What each row shows cut or covered, or how it stands taller than it needs.
    const auto faults = [&] {
        QStringList found;
        for (const QString &name : {QStringLiteral("slack-mention:k1"), QStringLiteral("task-mention:github:g1"),
                 QStringLiteral("task-review:t1")}) {
            QWidget &row = shown<QWidget>(name);
            QLabel *text = nullptr;
            // Picks the visible label with exactly the long text. Until the new text has arrived
            // there is none, which is reported as a fault, so the wait below goes on.
            for (QLabel *label : row.findChildren<QLabel *>())
                text = label->isVisible() && label->text() == wrapping ? label : text;
            if (!text) {
                found.append(name + QStringLiteral(" shows no text"));
                continue;
            }
            // A row may not be taller than its own content asks for at this width, which catches
            // spare window height being given to it.
            if (row.height() > row.heightForWidth(row.width()))
                found.append(name
                    + QStringLiteral(" stands %1 px tall for %2")
                          .arg(row.height())
                          .arg(row.heightForWidth(row.width())));
            // The height the label needs at the width it really has, against which its present
            // height is measured.
            const int needs = text->heightForWidth(text->width());
            // Guards the test itself: with a line spacing of 16, a need below 32 means a single
            // line, and then nothing about wrapping would be proved.
            if (needs < 2 * text->fontMetrics().lineSpacing())
                found.append(name + QStringLiteral("'s text does not wrap"));
            if (text->height() < needs)
                found.append(name + QStringLiteral("'s text has %1 px of %2").arg(text->height()).arg(needs));
            // Label and buttons may sit in different containers, so both are mapped into the row's
            // coordinates before they are compared.
            const QRect textRect(text->mapTo(&row, QPoint(0, 0)), text->size());
            for (QPushButton *button : row.findChildren<QPushButton *>()) {
                if (!button->isVisible())
                    continue;
                // A row that is too short may squeeze its buttons instead of its text, so these
                // are checked as well.
                if (button->height() < button->sizeHint().height())
                    found.append(name + QStringLiteral("'s %1 is squeezed").arg(button->text()));
                // Touching is allowed: a text at y 10 that is 32 tall covers 10 to 41, and a
                // button starting at 42 does not intersect it.
                if (textRect.intersects(QRect(button->mapTo(&row, QPoint(0, 0)), button->size())))
                    found.append(name + QStringLiteral("'s %1 covers the text").arg(button->text()));
            }
        }
        return found;
    };

    window.resize(360, 900);
    // The short text is laid out first, so the rows already have a settled height when the long
    // one arrives. Starting with the long text would not show whether they grow.
    present(std::nullopt);
    QTest::qWait(0);
    present(wrapping);
    // Growing may take several passes of the event loop, so the wait ends as soon as no fault is
    // left, or after 500 ms.
    pumpUntil([&] { return faults().isEmpty(); }, 500ms);
    // Asked once more after the wait, so that a timeout prints the faults that remain.
    EXPECT_EQ(faults(), QStringList());
    grabAndSave(window, QStringLiteral("mention-rows-wrapped"));
}

} // namespace
