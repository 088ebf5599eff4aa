#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/MemorySteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MemoryRoad : public testing::TestWithParam<QSize>
{};

const QString memoryRoadInstructions =
    QStringLiteral("Answer briefly and put the decision first. I work in Berlin (CET).");

// A person opens their wyrle's memory from the sidebar, reads its pages and
// its instruction text, changes the text and finds it kept on coming back.
TEST_P(MemoryRoad, APersonChangesWhatEveryAgentOfTheirWyrleKnows)
{
    AppUnderTest app(GetParam(), QStringLiteral("memory-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openMemory(person));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("About me")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Every agent here knows…")));
    QPointer<QWidget> instructions = person.waitToSee(memoryRoadInstructions);
    ASSERT_TRUE(instructions);
    person.look(QStringLiteral("memory"));

    // The row opens the editor in its place, the text in it and the focus on it.
    ASSERT_TRUE(person.click(instructions));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Added to every agent's instructions in this wyrle. Encrypted.")));
    ASSERT_TRUE(person.waitUntil([] { return qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()) != nullptr; },
        QStringLiteral("the focus in the instruction field")));
    person.press(QKeySequence::SelectAll);
    person.type(QStringLiteral("Keep answers short; Fridays are for planning."));
    person.look(QStringLiteral("instructions-edited"));
    ASSERT_TRUE(person.click(QStringLiteral("Save")));
    // The field shows the new text too: the person waits for the editor to
    // close on it, which it does once the save went through.
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return !person.seesText(QStringLiteral("Cancel"))
                && person.seesText(QStringLiteral("Keep answers short; Fridays are for planning."));
        },
        QStringLiteral("the editor closed on the new text")));
    const QList<fake::Request> saves =
        app.backend().requests("PUT", "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(saves.last().body).object(),
        (QJsonObject{
            {QStringLiteral("model_context"), QStringLiteral("Keep answers short; Fridays are for planning.")}}));
    person.look(QStringLiteral("instructions-saved"));

    // Away and back: the screen reads the text afresh.
    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(person.waitUntil([] { return memoryScreen() == nullptr; }, QStringLiteral("the memory screen gone")));
    ASSERT_TRUE(openMemory(person));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Keep answers short; Fridays are for planning.")));
    EXPECT_FALSE(person.seesText(memoryRoadInstructions));
    person.look(QStringLiteral("reopened"));
}

// A person takes a saved document out of the wyrle's memory from one of the
// entries made from it, through the question that names the document.
TEST_P(MemoryRoad, APersonRemovesASavedDocumentFromMemory)
{
    AppUnderTest app(GetParam(), QStringLiteral("memory-removal-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openMemory(person));
    for (const QString &landmark : {QStringLiteral("Who's who"), QStringLiteral("How we work here"),
             QStringLiteral("Facts and figures"), QStringLiteral("Rollback plan written")})
        ASSERT_TRUE(scrollMemoryTo(person, landmark));

    const QString removal = QStringLiteral("Remove Document from Memory…");
    ASSERT_TRUE(scrollMemoryTo(person, QStringLiteral("Rollback plan written")));
    QPointer<QWidget> entry = person.waitToSeeContaining(QStringLiteral("Rollback plan written"));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(person.click(entry));
    // An entry pressed at the foot of the page shows its buttons below it.
    ASSERT_TRUE(scrollMemoryTo(person, removal));
    ASSERT_TRUE(person.click(removal));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Remove Launch plan from memory?")));
    EXPECT_TRUE(person.seesText(
        QStringLiteral("Every memory that came from it leaves this wyrle. The document itself stays where it is.")));
    person.look(QStringLiteral("removal-question"));
    ASSERT_TRUE(person.click(QStringLiteral("Remove")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesTextContaining(QStringLiteral("Rollback plan written")); },
        QStringLiteral("the document's entry gone")));
    EXPECT_EQ(app.backend()
                  .requests("DELETE",
                      "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/saved-documents/"
                      "8a4c2e60-7b1d-4f3a-9c5e-000000000001")
                  .size(),
        1);
    EXPECT_TRUE(
        person.seesText(QStringLiteral("Plan the week on Monday mornings; keep Friday afternoons free of meetings.")))
        << "the page's other entries stay";
    person.look(QStringLiteral("document-removed"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MemoryRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
