#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class EditAIConnectionRoad : public testing::TestWithParam<QSize>
{};

// The edit sheet while it is on screen.
QDialog *editRoadSheet()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("EditProviderKeySheet"))
            return dialog;
    }
    return nullptr;
}

// A person opens Personal's Connections, where the AI connection whose key
// was turned down offers a new key. The edit sheet opens on it; they rename
// it, leave the key field empty so the stored key stays, and save: the page
// shows the new name.
TEST_P(EditAIConnectionRoad, AConnectionIsRenamedFromItsRowAndThePageShowsTheNewName)
{
    AppUnderTest app(GetParam(), QStringLiteral("edit-ai-connection"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Connections")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Work OpenAI")));
    ASSERT_TRUE(person.click(QStringLiteral("Replace Key…")));
    QDialog *sheet = nullptr;
    ASSERT_TRUE(person.waitUntil([&] { return (sheet = editRoadSheet()) != nullptr; }, QStringLiteral("edit sheet")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Leave blank to keep the stored key.")));
    person.look(QStringLiteral("edit-sheet"));

    QWidget *nameField = sheet->findChild<QWidget *>(QStringLiteral("edit-provider-key-name"));
    ASSERT_TRUE(nameField);
    auto *name = nameField->findChild<QLineEdit *>();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Work OpenAI"));
    ASSERT_TRUE(person.click(name));
    person.press(QKeySequence::SelectAll);
    person.type(QStringLiteral("Work key"));
    person.look(QStringLiteral("renamed"));
    ASSERT_TRUE(person.click(sheet->findChild<QPushButton *>(QStringLiteral("edit-provider-key-save"))));
    ASSERT_TRUE(person.waitUntil([] { return editRoadSheet() == nullptr; }, QStringLiteral("edit sheet closed")));

    ASSERT_TRUE(person.waitToSee(QStringLiteral("Work key")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Work OpenAI")));
    const QList<fake::Request> updates =
        app.backend().requests("PATCH", "/api/v1/provider-accounts/e7f8a9b0-0002-4c00-8000-000000000002");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_FALSE(updates.last().body.contains("api_key")) << "the empty key field kept the stored key";
    person.look(QStringLiteral("page-after"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, EditAIConnectionRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
