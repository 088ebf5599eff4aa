/*
 * Checks the settings list through what it shows and says. The form inside it is found among its
 * children and gives the sections with their row counts, while the rows' accessible names give the
 * titles. One row is then clicked, and the callback handed to the list tells which pane was asked
 * for.
 */
#include "ui/settings/SettingsList.h"

#include "ui/design/PlainTextButton.h"
#include "ui/settings/SettingsForm.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Four sections of rows in the catalogue's order, This Computer left out;
// a click opens the row's pane; the ampersand reads as one, and is no mnemonic.
TEST(SettingsListTest, ListsEightPanesInFourSectionsAndOpensTheOneClicked)
{
    // Empty until the callback runs, so a click that opens nothing fails the last check too.
    std::optional<SettingsPane> opened;
    SettingsList list([&](SettingsPane pane) { opened = pane; });
    list.resize(420, 700);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Settings"));

    const QList<SettingsFormSection *> sections = list.findChild<SettingsForm *>()->sections();
    QList<int> rowsPerSection;
    QStringList titles;
    for (const SettingsFormSection *section : sections) {
        rowsPerSection.append(section->rowCount());
        // The name is read as a screen reader would get it, not from the button's own text, so the
        // ampersand has to arrive as a single one.
        for (PlainTextButton *row : section->findChildren<PlainTextButton *>())
            titles.append(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name));
    }
    EXPECT_EQ(rowsPerSection, (QList<int>{3, 1, 2, 2}));
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("AI connections"), QStringLiteral("Connected apps"),
            QStringLiteral("Learning & skills"), QStringLiteral("Usage and budget"), QStringLiteral("Appearance"),
            QStringLiteral("Notifications"), QStringLiteral("Profile and account"), QStringLiteral("About")}));

    auto *learning = list.findChild<PlainTextButton *>(QStringLiteral("settings-list-learning"));
    ASSERT_TRUE(learning);
    EXPECT_TRUE(learning->shortcut().isEmpty()) << "the ampersand grabbed a key";
    QTest::mouseClick(learning, Qt::LeftButton);
    EXPECT_EQ(opened, SettingsPane::learning);
}

} // namespace
} // namespace quorell
