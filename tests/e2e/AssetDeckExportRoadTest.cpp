/*
 * Drives the export of a deck from the Studio's library to a PDF on disk, once per window size.
 * The road runs in one line: library, Send To menu, export sheet, format, save panel, saved file.
 * Two helpers find the sheet and the panel by object name, and the road polls them through
 * waitUntil until each is up. ASSERT steps end the road at once, since later steps need the screen
 * they wait for; EXPECT steps record a failure and go on.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetAgentSendOpening.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetDeckExportRoad : public testing::TestWithParam<QSize>
{};

const QString deckRoadTitle = QStringLiteral("Q3 planning deck");

// False while no modal window is active, so it can be polled before the sheet opens.
bool deckRoadSheetInFront(const char *name)
{
    const QWidget *sheet = QApplication::activeModalWidget();
    return sheet && sheet->objectName() == QLatin1String(name);
}

// The save panel over the sheet, a window of its own.
QFileDialog *deckRoadSavePanel()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(top);
        // A hidden dialog of the same name is passed over; null means no panel is up yet.
        if (dialog && dialog->objectName() == u"deck-export-save-panel" && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A person opens the Studio's deck from its card in the library, exports it
// as a PDF through the save panel into their home folder, and the sheet
// closes on the saved file.
TEST_P(AssetDeckExportRoad, APersonSavesTheDeckAsAPDF)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-deck-export-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(switchToStudio(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.click(person.waitToSeeItem(deckRoadTitle)));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send To")));
    ASSERT_TRUE(chooseAssetSendTo(person, QStringLiteral("Export As\u2026")));
    ASSERT_TRUE(person.waitUntil([] { return deckRoadSheetInFront("AssetDeckExportSheet"); },
        QStringLiteral("the export sheet")));

    // The deck opens with its picture: five slides, PowerPoint first.
    const QPointer<QWidget> count = person.waitToSee(QStringLiteral("5 slides"));
    ASSERT_TRUE(count);
    EXPECT_TRUE(person.seesFully(*count));
    EXPECT_TRUE(
        person.seesText(QStringLiteral("Each slide goes on its matching slide layout, with text you can edit.")));
    person.look(QStringLiteral("sheet"));

    ASSERT_TRUE(person.click(QStringLiteral("PowerPoint")));
    // One Down moves from PowerPoint to the next format; the PDF sentence awaited below proves
    // which one Return took.
    person.press(Qt::Key_Down);
    person.press(Qt::Key_Return);
    ASSERT_TRUE(person.waitToSee(
        QStringLiteral("One page per slide; a slide with more text than fits goes on over the next pages.")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Template")));
    person.look(QStringLiteral("pdf-chosen"));

    ASSERT_TRUE(person.click(QStringLiteral("Export\u2026")));
    QFileDialog *panel = nullptr;
    // The condition also stores the panel it finds, so the steps below use the very window that
    // ended the wait.
    ASSERT_TRUE(
        person.waitUntil([&] { return (panel = deckRoadSavePanel()) != nullptr; }, QStringLiteral("the save panel")));
    // Canonical paths resolve symbolic links, so a home folder reached through a link still
    // compares equal.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir::home().canonicalPath());
    EXPECT_FALSE(person.seenWithTextInside(*panel, QStringLiteral("Q3 planning deck.pdf")).isEmpty())
        << "named for the deck and its format";
    person.look(QStringLiteral("save-panel"));
    const QList<QWidget *> save = person.seenWithTextInside(*panel, QStringLiteral("Save"));
    // Exactly one match inside the panel makes first() unambiguous.
    ASSERT_EQ(save.size(), 1);
    ASSERT_TRUE(person.click(save.first()));

    const QString saved = QDir::home().filePath(QStringLiteral("Q3 planning deck.pdf"));
    ASSERT_TRUE(person.waitUntil([&] { return QFile::exists(saved); }, QStringLiteral("the PDF saved")));
    // Null only once panel and sheet are both gone; the file is read after that, not as soon as it
    // exists.
    ASSERT_TRUE(person.waitUntil([] { return QApplication::activeModalWidget() == nullptr; },
        QStringLiteral("the sheet closed")));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    person.look(QStringLiteral("saved"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetDeckExportRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
