#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MemoryEditRoad : public testing::TestWithParam<QSize>
{};

// The widget seen on the memory screen that shows exactly text.
QWidget *memoryScreenShowing(Person &person, const QString &text)
{
    for (QWidget *seen : person.seenWithText(text)) {
        if (Person::around(seen, QStringLiteral("MemoryPagesView")))
            return seen;
    }
    return nullptr;
}

testing::AssertionResult waitForMemoryText(Person &person, const QString &text, bool shown = true)
{
    return person.waitUntil([&] { return (memoryScreenShowing(person, text) != nullptr) == shown; },
        (shown ? QStringLiteral("the memory screen showing \"") : QStringLiteral("the memory screen without \"")) + text
            + QStringLiteral("\""));
}

// The entry's row a text stands on, clicked so that its controls show.
testing::AssertionResult activateMemoryRow(Person &person, const QString &text)
{
    if (auto seen = waitForMemoryText(person, text); !seen)
        return seen;
    QWidget *row = Person::around(memoryScreenShowing(person, text), QStringLiteral("MemoryEntryRow"));
    if (!row)
        return testing::AssertionFailure() << "no entry row around \"" << text.toStdString() << "\"";
    return person.click(row);
}

// A person adds a fact to their wyrle's memory, corrects it in place and
// forgets it through its question, seeing each step land on the page.
TEST_P(MemoryEditRoad, APersonAddsEditsAndForgetsAnEntry)
{
    AppUnderTest app(GetParam(), QStringLiteral("memory-edit-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Memory")));
    ASSERT_TRUE(waitForMemoryText(person, QStringLiteral("What this wyrle is for"), true));
    person.look(QStringLiteral("memory"));

    // Adding: the field opens under the section's head, Return saves.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Add to What this wyrle is for")));
    ASSERT_TRUE(person.waitUntil([&] { return person.focus() && person.focus()->objectName() == u"memory-add"; },
        QStringLiteral("the add field taking the keys")));
    const QString added = QStringLiteral("The offsite budget is 12k");
    person.type(added);
    person.look(QStringLiteral("adding"));
    person.press(Qt::Key_Return);
    ASSERT_TRUE(person.waitUntil(
        [&] { return memoryScreenShowing(person, added) && !person.seesText(QStringLiteral("Cancel")); },
        QStringLiteral("the new entry, the editor closed")));
    person.look(QStringLiteral("added"));

    // Editing in place: the row's Edit opens its text, Save writes it.
    ASSERT_TRUE(activateMemoryRow(person, added));
    ASSERT_TRUE(person.click(QStringLiteral("Edit")));
    ASSERT_TRUE(
        person.waitUntil([&] { return person.focus() && person.focus()->objectName() == u"memory-entry-field"; },
            QStringLiteral("the entry's field taking the keys")));
    person.press(QKeySequence::SelectAll);
    const QString edited = QStringLiteral("The offsite budget is 15k");
    person.type(edited);
    person.look(QStringLiteral("editing"));
    ASSERT_TRUE(person.click(QStringLiteral("Save")));
    ASSERT_TRUE(waitForMemoryText(person, edited));
    ASSERT_TRUE(waitForMemoryText(person, added, false));
    EXPECT_FALSE(person.seesText(QStringLiteral("Save")));
    person.look(QStringLiteral("edited"));

    // Forgetting asks first, in the row itself.
    ASSERT_TRUE(activateMemoryRow(person, edited));
    ASSERT_TRUE(person.click(QStringLiteral("Forget")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("It comes off this page, and this can't be undone.")));
    person.look(QStringLiteral("forget-question"));
    ASSERT_TRUE(person.click(QStringLiteral("Forget")));
    ASSERT_TRUE(waitForMemoryText(person, edited, false));
    EXPECT_FALSE(person.seesText(QStringLiteral("It comes off this page, and this can't be undone.")));
    person.look(QStringLiteral("forgotten"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MemoryEditRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
