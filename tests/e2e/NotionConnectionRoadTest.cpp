/*
 * Walks one long road through the Notion settings of a wyrle and checks both what the person sees
 * and what the app sends to the fake backend. The notionRoad helpers search the live widget tree,
 * which also holds widgets scrolled out of view, and notionRoadReveal then wheels the page until
 * the person can see the one wanted. The test makes two saves to the same binding and one removal,
 * and reads the saves by their position in the recorded requests, so the order of its parts
 * matters.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class NotionConnectionRoad : public testing::TestWithParam<QSize>
{};

// The path and ids have to agree with the data the fake backend serves: rows are looked up by
// these page ids, and the bodies of the saves are compared with them.
const std::string notionRoadBinding = "/api/v1/wyrles/a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22/connected-apps/notion";
const QString notionRoadAccount = QStringLiteral("c0a11e55-0001-4c00-8000-000051000001");
const QString notionRoadHandbook = QStringLiteral("9a6e5100-0001-4a00-8000-000051000002");
const QString notionRoadReleaseNotes = QStringLiteral("9a6e5100-0001-4a00-8000-000056040004");

// The first shown widget of any window that matches; the person may not
// see it yet.
QWidget *notionRoadFind(const std::function<bool(const QWidget &)> &matches)
{
    // In Qt, isVisible() stays true for a widget that is scrolled out of its viewport or covered
    // by another, which is why this can find things the person still has to scroll to. Widgets in
    // hidden windows are passed over.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QWidget *found : window->findChildren<QWidget *>()) {
            if (found->isVisible() && matches(*found))
                return found;
        }
    }
    return nullptr;
}

// The same by object name, and by a property's value when one is named.
QWidget *notionRoadFirst(const QString &name, const char *property = nullptr, const QString &value = {})
{
    // Without a property the name alone decides. With one, its value is compared as a string; a
    // widget lacking that property yields an empty string and so cannot match a real id.
    return notionRoadFind([&](const QWidget &widget) {
        return widget.objectName() == name && (!property || widget.property(property).toString() == value);
    });
}

QWidget *notionRoadByAccessibleName(const QString &name)
{
    return notionRoadFind([&](const QWidget &widget) { return widget.accessibleName() == name; });
}

// Turns the wheel down the page it lies on until what find answers is seen
// whole and drawn fully; it then.
QWidget *notionRoadReveal(Person &person, const std::function<QWidget *()> &find, const QString &what)
{
    // The widget has to exist before its page can be worked out, so this waits for existence only,
    // not for it to be in view.
    if (!person.waitUntil([&] { return find() != nullptr; }, what))
        return nullptr;
    // Each scroll area met on the way up replaces the last, so the outermost one inside the window
    // wins. For a button in a list that itself lies on a scrolling page, the page is wheeled and
    // not the list. The climb ends at the window, so a dialog's content never scrolls the window
    // behind it.
    QAbstractScrollArea *page = nullptr;
    for (QWidget *up = find(); up; up = up->isWindow() ? nullptr : up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up))
            page = area;
    }
    QWidget *found = nullptr;
    // The lookup runs afresh on every try, because a section that is rebuilt meanwhile replaces
    // its widgets. The last hit is kept in found, so the caller gets the widget that passed the
    // check and not an earlier one.
    const auto seen = [&] {
        found = find();
        return found && person.seesFully(*found) && person.seesEndOf(*found);
    };
    // A widget already in full view is returned before page is tested, so one that lies on no
    // scroll area can still succeed here.
    if (seen())
        return found;
    if (!page || !person.scrollUntil(page->viewport(), -1, seen, what))
        return nullptr;
    return found;
}

// What the binding's PUT at index sent as its resources.
QJsonObject notionRoadSentResources(const QList<fake::Request> &puts, qsizetype index)
{
    // The index must be within the list, so callers first wait for the save to be recorded: 0 is
    // the save of the pages, 1 that of the databases. A body without resource_config gives an
    // empty object, which then fails the comparison.
    return QJsonDocument::fromJson(puts.at(index).body).object().value(QStringLiteral("resource_config")).toObject();
}

// Builds the whole expected array, not just an entry to look for, so a second page or an
// additional field in what was sent makes the comparison fail.
QJsonArray notionRoadPage(const QString &id, const QString &title)
{
    return QJsonArray{QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}}};
}

} // namespace

// In Studio, whose Notion is bound to its handbook, a person opens
// Notion's details from the wyrle's Connections. They search the shared
// pages for the release notes, choose them in the handbook's place and
// find the Pages section listing them; they remove the wyrle's saved
// Notion page after its confirmation; and they add the Studio tasks
// database, whose columns leave no choice.
TEST_P(NotionConnectionRoad, PagesAreChosenBySearchASavedPageRemovedAndATaskDatabaseAdded)
{
    AppUnderTest app(GetParam(), QStringLiteral("notion-connection"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(switchToStudio(person));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Connections")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("AI connections")));
    QWidget *details = notionRoadReveal(
        person, [] { return notionRoadByAccessibleName(QStringLiteral("Notion details")); },
        QStringLiteral("Notion's Details… button"));
    ASSERT_TRUE(details);
    EXPECT_TRUE(Person::around(details, QStringLiteral("wyrleAppRow-notion")));
    person.look(QStringLiteral("connections"));
    ASSERT_TRUE(person.click(details));

    // The Pages section lists the handbook the binding chose.
    const QPointer<QWidget> handbook = person.waitToSee(QStringLiteral("Studio handbook"));
    // The QPointer turns null if the section is rebuilt and the label destroyed, where a plain
    // pointer would be left dangling.
    ASSERT_TRUE(handbook);
    EXPECT_TRUE(Person::around(handbook, QStringLiteral("wyrle-app-notion-page")));
    person.look(QStringLiteral("notion-details"));
    QWidget *choosePages = notionRoadReveal(
        person, [] { return notionRoadFirst(QStringLiteral("wyrle-app-choose-pages")); },
        QStringLiteral("Choose Pages…"));
    ASSERT_TRUE(person.click(choosePages));

    // The chooser lists the recently edited pages, the handbook ticked.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Recently Edited")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Meeting notes")));
    // The cast gives null both when nothing has that name and when the widget is not a line edit,
    // so one assertion covers both.
    auto *search = qobject_cast<QLineEdit *>(notionRoadFirst(QStringLiteral("notion-page-search")));
    ASSERT_TRUE(search);
    EXPECT_EQ(person.seenWithText(QStringLiteral("Done")).size(), 1) << "the chooser shows one Done";
    person.look(QStringLiteral("pages-chooser"));
    ASSERT_TRUE(person.click(search));
    person.type(QStringLiteral("release"));

    // After the pause, only the matching title; the handbook waits under Chosen.
    const auto pageRow = [](const QString &id) {
        // Every call looks the row up again, as typing and ticking change which rows exist. A null
        // result means that the page has no row, and the waits below use that as well as the tick.
        return qobject_cast<QAbstractButton *>(notionRoadFirst(QStringLiteral("notion-page-row"), "pageId", id));
    };
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Matching Titles")));
    // "Meeting notes" was seen before the typing, so its disappearance shows that the search has
    // narrowed the list; the row of the release notes alone would not show that.
    ASSERT_TRUE(person.waitUntil(
        [&] { return pageRow(notionRoadReleaseNotes) && !person.seesText(QStringLiteral("Meeting notes")); },
        QStringLiteral("the search's one match")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Chosen")));
    // The handbook's title does not contain "release", so its row can be here only because the
    // page is still chosen.
    ASSERT_TRUE(pageRow(notionRoadHandbook));
    EXPECT_TRUE(pageRow(notionRoadHandbook)->isChecked());
    EXPECT_FALSE(pageRow(notionRoadReleaseNotes)->isChecked());
    person.look(QStringLiteral("pages-searched"));
    // The new page is ticked before the old one is cleared, so the choice goes from one page to
    // two and back to one, and is never empty.
    ASSERT_TRUE(person.click(pageRow(notionRoadReleaseNotes)));
    ASSERT_TRUE(person.waitUntil([&] { return pageRow(notionRoadReleaseNotes)->isChecked(); },
        QStringLiteral("the release notes ticked")));
    ASSERT_TRUE(person.click(pageRow(notionRoadHandbook)));
    // The handbook neither matches the search nor is chosen any longer, so its row goes
    // altogether; the wait is for a missing row, not for an unticked one.
    ASSERT_TRUE(person.waitUntil([&] { return !pageRow(notionRoadHandbook); },
        QStringLiteral("the handbook no longer chosen")));
    person.look(QStringLiteral("pages-chosen"));
    ASSERT_TRUE(person.click(QStringLiteral("Done")));

    // One save, carrying exactly the page chosen; the section lists it alone.
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PUT", notionRoadBinding).size() == 1; },
        QStringLiteral("the binding's save")));
    {
        const QList<fake::Request> puts = app.backend().requests("PUT", notionRoadBinding);
        const QJsonObject body = QJsonDocument::fromJson(puts.first().body).object();
        EXPECT_EQ(body.value(QStringLiteral("connected_account_id")).toString(), notionRoadAccount);
        // Both account fields carry the same id, as choosing pages leaves the connected account as
        // it was.
        EXPECT_EQ(body.value(QStringLiteral("expected_connected_account_id")).toString(), notionRoadAccount);
        EXPECT_EQ(body.value(QStringLiteral("access_mode")).toString(), QStringLiteral("read_write"));
        EXPECT_EQ(notionRoadSentResources(puts, 0).value(QStringLiteral("pages")).toArray(),
            notionRoadPage(notionRoadReleaseNotes, QStringLiteral("Release notes")));
    }
    const QPointer<QWidget> releaseNotes = person.waitToSee(QStringLiteral("Release notes"));
    ASSERT_TRUE(releaseNotes);
    EXPECT_TRUE(Person::around(releaseNotes, QStringLiteral("wyrle-app-notion-page")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Studio handbook")); },
        QStringLiteral("the handbook gone from the Pages section")));
    EXPECT_EQ(person.seenNamed(QStringLiteral("Save Release notes to Memory")).size(), 1);
    person.look(QStringLiteral("pages-saved"));

    // The saved Notion page goes after its confirmation, with one removal sent.
    QWidget *remove = notionRoadReveal(
        person, [] { return notionRoadByAccessibleName(QStringLiteral("Remove Brand guide from memory")); },
        QStringLiteral("the saved page's Remove"));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(person.seesText(QStringLiteral("Saved to Memory")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Brand guide")));
    person.look(QStringLiteral("saved-documents"));
    ASSERT_TRUE(person.click(remove));
    QWidget *confirm = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // Each try assigns confirm anew, so the click below goes to the button found by the
            // try that succeeded. Asking for it to be seen fully keeps the click from coming while
            // part of it is still hidden.
            confirm = notionRoadFirst(QStringLiteral("saved-document-remove-confirm"));
            return confirm && person.seesFully(*confirm);
        },
        QStringLiteral("the removal's confirmation")));
    person.look(QStringLiteral("remove-confirmation"));
    ASSERT_TRUE(person.click(confirm));
    const std::string savedDocument =
        "/api/v1/wyrles/a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22/saved-documents/8a4c2e60-7b1d-4f3a-9c5e-000055100001";
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // The text check covers only what the person can see, while the lookup by name also
            // finds a row scrolled out of view. Together they show that the row is gone and not
            // merely off the screen.
            return !person.seesText(QStringLiteral("Brand guide"))
                && !notionRoadFirst(QStringLiteral("saved-document-row"));
        },
        QStringLiteral("the saved page gone")));
    EXPECT_EQ(app.backend().requests("DELETE", savedDocument).size(), 1);
    EXPECT_FALSE(notionRoadFirst(QStringLiteral("saved-document-removal")));
    person.look(QStringLiteral("saved-removed"));

    // Studio tasks is added from the Task Databases chooser, its columns matched alone.
    QWidget *chooseDatabases = notionRoadReveal(
        person, [] { return notionRoadFirst(QStringLiteral("wyrle-app-choose-task-databases")); },
        QStringLiteral("Choose Task Databases…"));
    ASSERT_TRUE(person.click(chooseDatabases));
    QWidget *studioTasks = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // The rows share one object name, so the databaseId property picks out Studio tasks.
            studioTasks = notionRoadFirst(QStringLiteral("notion-database-row"), "databaseId",
                QStringLiteral("9a6e5100-0001-4a00-8000-000056040101"));
            return studioTasks && person.seesFully(*studioTasks);
        },
        QStringLiteral("Studio tasks listed")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Launch plan")));
    person.look(QStringLiteral("databases-chooser"));
    ASSERT_TRUE(person.click(studioTasks));
    ASSERT_TRUE(person.waitUntil([&] { return notionRoadFirst(QStringLiteral("notion-chosen-database")) != nullptr; },
        QStringLiteral("Studio tasks chosen")));
    // This looks for something absent, so it has to follow the wait for the chosen database;
    // before that it would pass without proving anything.
    EXPECT_FALSE(notionRoadFirst(QStringLiteral("notion-mapping-add")));
    person.look(QStringLiteral("database-chosen"));
    ASSERT_TRUE(person.click(QStringLiteral("Done")));

    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("PUT", notionRoadBinding).size() == 2; },
        QStringLiteral("the databases' save")));
    {
        // Index 1 is the second save to the binding, which the wait above has made sure is there.
        const QJsonObject resources = notionRoadSentResources(app.backend().requests("PUT", notionRoadBinding), 1);
        // The second save must still carry the page chosen in the first; one that sent the
        // databases alone would fail here.
        EXPECT_EQ(resources.value(QStringLiteral("pages")).toArray(),
            notionRoadPage(notionRoadReleaseNotes, QStringLiteral("Release notes")));
        const QJsonObject added{{QStringLiteral("id"), QStringLiteral("9a6e5100-0001-4a00-8000-000056040101")},
            {QStringLiteral("name"), QStringLiteral("Studio tasks")},
            {QStringLiteral("assignee"), QStringLiteral("9a6e5100-0001-4a00-8000-000056040111")},
            {QStringLiteral("status"), QStringLiteral("9a6e5100-0001-4a00-8000-000056040112")},
            {QStringLiteral("due"), QStringLiteral("9a6e5100-0001-4a00-8000-000056040113")}};
        // QJsonObject compares by keys and values, whatever order they were written in, so a
        // missing, changed or additional column fails. The array must hold this one database and
        // no other.
        EXPECT_EQ(resources.value(QStringLiteral("task_databases")).toArray(), QJsonArray{added});
    }
    QWidget *listed = nullptr;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            listed = notionRoadFirst(QStringLiteral("wyrle-app-task-database"));
            return listed != nullptr;
        },
        QStringLiteral("the database in its section")));
    // The wait above asks only that the entry exists; this brings it into view, which the text
    // check after it depends on.
    ASSERT_TRUE(notionRoadReveal(
        person, [] { return notionRoadFirst(QStringLiteral("wyrle-app-task-database")); },
        QStringLiteral("Studio tasks")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Studio tasks")));
    person.look(QStringLiteral("database-saved"));
}

// Each size launches an AppUnderTest of its own, and the PUT counts of 1 and 2 rely on a run that
// starts with none recorded.
INSTANTIATE_TEST_SUITE_P(WindowSizes, NotionConnectionRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
