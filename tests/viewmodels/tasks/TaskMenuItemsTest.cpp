/*
 * Checks the menus built for a task: which items appear, in what order, and which callback each
 * one runs. taskMenuItems starts with the actions that fit the task's status and hand-off, then
 * gives a divider, the details item, pin items and board moves. taskPinItems gives the pin items
 * alone. The tests of layout reduce the items to titles with menuTitles, while the tests of
 * callbacks run the actions and compare what was recorded.
 */
#include "viewmodels/tasks/TaskMenuItems.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Kind = TaskMenuItem::Kind;

TaskItem menuTask(std::optional<QString> status = std::nullopt)
{
    TaskItem task;
    task.id = QStringLiteral("t1");
    task.title = QStringLiteral("Ship it");
    task.status = std::move(status);
    return task;
}

TaskItem menuGitHubTask(const QString &url)
{
    TaskItem task = menuTask(QStringLiteral("open"));
    task.payload.source = QStringLiteral("github");
    task.payload.item = TaskGatheredItem{.url = QUrl(url)};
    return task;
}

// Each item as it reads in a menu: a divider "—", a submenu in brackets.
QStringList menuTitles(const QList<TaskMenuItem> &items)
{
    QStringList titles;
    for (const TaskMenuItem &item : items) {
        // There is no default, so a compiler that warns about unhandled enumerators points here
        // when a Kind is added. Without a case, the new item would be missing from the titles.
        switch (item.kind) {
        case Kind::divider:
            titles.append(QStringLiteral("—"));
            break;
        case Kind::doItForMe:
        case Kind::changeLead:
            titles.append(u'[' + item.title + u']');
            break;
        case Kind::button:
        case Kind::link:
            titles.append(item.title);
            break;
        }
    }
    return titles;
}

TEST(TaskMenuItemsTest, PinItemsFollowThePinStateAndNoneForADoneTask)
{
    using P = TaskPinClassification;
    // The classification is passed in rather than worked out from a pin, so the done and closed
    // rows show that the status alone removes the items. The status matches by exact letter case,
    // so Done still gets both pin items. A pinned task is offered the other period and Unpin; one
    // up for review is asked to keep or drop the pin instead.
    const struct
    {
        const char *name;
        std::optional<QString> status;
        P classification;
        QStringList titles;
    } cases[] = {
        {"today", std::nullopt, P::today, {QStringLiteral("Pin for this week"), QStringLiteral("Unpin")}},
        {"week", std::nullopt, P::week, {QStringLiteral("Pin for today"), QStringLiteral("Unpin")}},
        {"review never offers unpin", std::nullopt, P::review,
            {QStringLiteral("Keep for today"), QStringLiteral("Not today")}},
        {"none", QStringLiteral("open"), P::none,
            {QStringLiteral("Pin for today"), QStringLiteral("Pin for this week")}},
        {"done", QStringLiteral("done"), P::today, {}},
        {"closed", QStringLiteral("closed"), P::review, {}},
        {"Done is not done", QStringLiteral("Done"), P::none,
            {QStringLiteral("Pin for today"), QStringLiteral("Pin for this week")}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            menuTitles(taskPinItems(TaskPinActions{.task = menuTask(c.status), .pinClassification = c.classification})),
            c.titles)
            << c.name;
    }
}

TEST(TaskMenuItemsTest, PinItemsCallWithTheirPeriodOrAnswer)
{
    QList<TaskPinPeriod> pins;
    QList<TaskPinReviewAction> reviews;
    int unpins = 0;
    // The inner callbacks refer to the three locals of the test and not to the classification
    // parameter, so they stay valid after this lambda returns.
    const auto actions = [&](TaskPinClassification classification) {
        return TaskPinActions{.task = menuTask(),
            .pinClassification = classification,
            .onPin = [&](TaskPinPeriod period) { pins.append(period); },
            .onUnpin = [&] { ++unpins; },
            .onReview = [&](TaskPinReviewAction action) { reviews.append(action); }};
    };
    for (const TaskPinClassification classification : {TaskPinClassification::none, TaskPinClassification::today,
             TaskPinClassification::week, TaskPinClassification::review}) {
        // The TaskPinActions made here is a temporary that, before C++23, is gone when the loop
        // body runs, so each item must own its callback rather than refer back to it.
        for (const TaskMenuItem &item : taskPinItems(actions(classification)))
            item.action();
    }
    // The unpinned state gives today then week, the day pin gives week and the week pin gives
    // today. Each of the two pinned states adds one unpin, and review gives the two answers.
    EXPECT_EQ(pins,
        (QList<TaskPinPeriod>{TaskPinPeriod::today, TaskPinPeriod::week, TaskPinPeriod::week, TaskPinPeriod::today}));
    EXPECT_EQ(unpins, 2);
    EXPECT_EQ(reviews, (QList<TaskPinReviewAction>{TaskPinReviewAction::keep, TaskPinReviewAction::clear}));
}

TEST(TaskMenuItemsTest, TheMenuOfEachTaskState)
{
    using H = TaskHandoff;
    // One tail fits all the rows because none of them has a finished status, a pin classification
    // or a source link.
    const QStringList tail{QStringLiteral("—"), QStringLiteral("Details…"), QStringLiteral("Pin for today"),
        QStringLiteral("Pin for this week"), QStringLiteral("Move to In progress"), QStringLiteral("Move to Done")};
    const QList<BoardColumn> moves{BoardColumn::stage(TaskStage::inProgress), BoardColumn::done()};
    TaskItem anothers = menuTask();
    anothers.threadIsAnothers = true;
    // A hand-off takes the place of the do-it-for-me, talk and close items: finished offers Mark
    // done and Open thread, the other states just Open thread. A lead adds its submenu at the end
    // of the head, with or without a hand-off. Another person's thread leaves only Close, even
    // with showsDoItForMe set.
    const struct
    {
        const char *name;
        TaskItem task;
        std::optional<H> handoff;
        bool hasLead;
        bool showsDoItForMe;
        QStringList head;
    } cases[] = {
        {"open, no hand-off, no lead", menuTask(), std::nullopt, false, true,
            {QStringLiteral("[Do it for me…]"), QStringLiteral("Talk it through"), QStringLiteral("Close")}},
        {"open without do it for me", menuTask(QStringLiteral("open")), std::nullopt, false, false,
            {QStringLiteral("Talk it through"), QStringLiteral("Close")}},
        {"open with a lead", menuTask(), std::nullopt, true, true,
            {QStringLiteral("[Do it for me…]"), QStringLiteral("Talk it through"), QStringLiteral("Close"),
                QStringLiteral("[Change Lead Agent…]")}},
        {"another's thread", anothers, std::nullopt, false, true, {QStringLiteral("Close")}},
        {"agent finished", menuTask(), H::finished, false, true,
            {QStringLiteral("Mark done"), QStringLiteral("Open thread")}},
        {"working", menuTask(), H::working, true, true,
            {QStringLiteral("Open thread"), QStringLiteral("[Change Lead Agent…]")}},
        {"paused", menuTask(), H::paused, false, true, {QStringLiteral("Open thread")}},
        {"needs OK", menuTask(), H::needsOK, false, true, {QStringLiteral("Open thread")}},
        {"needs an answer", menuTask(), H::needsAnswer, false, true, {QStringLiteral("Open thread")}},
    };
    for (const auto &c : cases) {
        // No callbacks are set, because the items are only read here and not run.
        const QList<TaskMenuItem> items = taskMenuItems(TaskMenuActions{.task = c.task,
            .handoff = c.handoff,
            .moveTargets = moves,
            .showsDoItForMe = c.showsDoItForMe,
            .lead = TaskLead{.hasLead = c.hasLead}});
        EXPECT_EQ(menuTitles(items), c.head + tail) << c.name;
    }
}

TEST(TaskMenuItemsTest, ADoneTaskReopensOnlyAndKeepsItsMovesInTheirOrder)
{
    const QList<BoardColumn> moves{BoardColumn::stage(TaskStage::review), BoardColumn::stage(TaskStage::backlog)};
    for (const QString &status : {QStringLiteral("done"), QStringLiteral("closed")}) {
        // On an open task the hand-off, the lead and showsDoItForMe would each change the head.
        // The finished status overrides all three and drops the pin items too.
        const QList<TaskMenuItem> items = taskMenuItems(TaskMenuActions{.task = menuTask(status),
            .handoff = TaskHandoff::finished,
            .moveTargets = moves,
            .showsDoItForMe = true,
            .lead = TaskLead{.hasLead = true}});
        EXPECT_EQ(menuTitles(items),
            (QStringList{QStringLiteral("Reopen"), QStringLiteral("—"), QStringLiteral("Details…"),
                QStringLiteral("Move to Review"), QStringLiteral("Move to To do")}))
            << status.toStdString();
    }
    // Without move targets the menu ends at the details item.
    EXPECT_EQ(menuTitles(taskMenuItems(TaskMenuActions{.task = menuTask(QStringLiteral("done"))})),
        (QStringList{QStringLiteral("Reopen"), QStringLiteral("—"), QStringLiteral("Details…")}));
}

TEST(TaskMenuItemsTest, EachHeadItemCallsItsOwnCallback)
{
    QStringList called;
    // The returned callback refers to called, which lives as long as the test, and copies the
    // pointer to a string literal, so it can be run after record returns.
    const auto record = [&called](const char *name) {
        return [&called, name] { called.append(QString::fromUtf8(name)); };
    };
    TaskMenuActions actions{.task = menuTask(),
        .moveTargets = {BoardColumn::done()},
        .onMove = [&](BoardColumn column) { called.append(QStringLiteral("move ") + column.id()); },
        .onDetails = record("details"),
        .onMarkDone = record("mark done"),
        .onTalk = record("talk"),
        .onClose = record("close"),
        .onReopen = record("reopen")};
    const auto run = [&](const TaskMenuActions &menu) {
        for (const TaskMenuItem &item : taskMenuItems(menu)) {
            // Pin items are skipped because no pin callback is set here. The kind check leaves out
            // dividers, submenus and links.
            if (item.kind == Kind::button && !item.title.startsWith(u"Pin"))
                item.action();
        }
    };
    run(actions);
    actions.handoff = TaskHandoff::finished;
    run(actions);
    actions.task.status = QStringLiteral("done");
    run(actions);
    // The open task gives four calls, the finished hand-off four and the done task three. The talk
    // in the second run comes from Open thread, which shares onTalk with Talk it through. In the
    // third run the hand-off is still finished, but the status wins and Reopen takes the lead.
    EXPECT_EQ(called,
        (QStringList{QStringLiteral("talk"), QStringLiteral("close"), QStringLiteral("details"),
            QStringLiteral("move done"), QStringLiteral("mark done"), QStringLiteral("talk"), QStringLiteral("details"),
            QStringLiteral("move done"), QStringLiteral("reopen"), QStringLiteral("details"),
            QStringLiteral("move done")}));
}

TEST(TaskMenuItemsTest, OpensAWebAddressOfTheSourceOnly)
{
    const struct
    {
        const char *name;
        TaskItem task;
        std::optional<QString> link;
    } cases[] = {
        {"https", menuGitHubTask(QStringLiteral("https://github.com/o/r/issues/1")), QStringLiteral("Open in GitHub")},
        {"http", menuGitHubTask(QStringLiteral("http://github.com/o/r/issues/1")), QStringLiteral("Open in GitHub")},
        {"a local file", menuGitHubTask(QStringLiteral("file:///etc/passwd")), std::nullopt},
        {"another scheme", menuGitHubTask(QStringLiteral("javascript:alert(1)")), std::nullopt},
        {"no host", menuGitHubTask(QStringLiteral("https:///path")), std::nullopt},
        {"no gathered item", menuTask(), std::nullopt},
    };
    for (const auto &c : cases) {
        const QList<TaskMenuItem> items = taskMenuItems(TaskMenuActions{.task = c.task});
        // last() needs a non-empty list, which holds because these menus have a head and a details
        // item whether or not a link follows. With no move targets set, a link is the final item.
        const TaskMenuItem &last = items.last();
        if (c.link) {
            EXPECT_EQ(last.kind, Kind::link) << c.name;
            EXPECT_EQ(last.title, *c.link) << c.name;
            EXPECT_EQ(last.url, c.task.payload.item->url) << c.name;
        } else {
            EXPECT_NE(last.kind, Kind::link) << c.name;
        }
    }
}

} // namespace
} // namespace quorell
