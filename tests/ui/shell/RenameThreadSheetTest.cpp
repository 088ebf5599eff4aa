/*
 * Drives the sheet as a user would, with keys in the name field and a click on Cancel, and reads
 * back its visibility, dialog result, `renamed` signals and grabbed pixels. Tests call `show`
 * first, because `field` and `renameButton` look their widgets up in the current sheet. `show` may
 * run several times in one test and starts each round with a new sheet and a new signal spy.
 */
#include "ui/shell/RenameThreadSheet.h"

#include "tests/ui/SavedGrab.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ThemeApplier.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Writes the PNG to a `grabs` folder next to the folder of the test binary and creates that folder
// when it is missing. A failed save marks the test as failed but lets it run on.
void saveShellGrab(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    const QDir grabs(QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs"));
    grabs.mkpath(QStringLiteral("."));
    EXPECT_TRUE(image.save(grabs.filePath(name + QStringLiteral(".png"))));
}

// A shown sheet in a window of its own, with the field focused.
class RenameThreadSheetTest : public ::testing::Test
{
protected:
    // The spy has to exist before any input, or an early `renamed` would be missed. Making it anew
    // with the sheet keeps signals of an earlier round out of the count. The function returns void
    // because ASSERT_TRUE needs that.
    void show(const QString &title)
    {
        sheet = std::make_unique<RenameThreadSheet>(title);
        spy = std::make_unique<QSignalSpy>(sheet.get(), &RenameThreadSheet::renamed);
        sheet->show();
        // `hasFocus` is true only for the application's focus widget, which has to be in the
        // active window, so the sheet is made active here.
        QApplication::setActiveWindow(sheet.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    // Searches on each call, so the result belongs to the latest sheet. Don't keep the reference
    // across another `show`, which destroys the sheet it points into.
    QLineEdit &field() const { return *sheet->findChild<QLineEdit *>(QStringLiteral("rename-thread-name")); }
    QPushButton &renameButton() const
    {
        return *sheet->findChild<QPushButton *>(QStringLiteral("rename-thread-rename"));
    }

    // Declared before the spy so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<RenameThreadSheet> sheet;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(RenameThreadSheetTest, OpensOnTheTitleWithTheCaretInTheField)
{
    show(QStringLiteral("Weekly plan"));
    EXPECT_EQ(field().text(), QStringLiteral("Weekly plan"));
    EXPECT_TRUE(field().hasFocus());
    EXPECT_EQ(sheet->width(), 440);
    EXPECT_TRUE(renameButton().isEnabled());
    saveShellGrab(*sheet, QStringLiteral("RenameThreadSheet"));
}

// The field's rounded box shows on the sheet in the app's palette, whose
// base is the sheet's own surface colour.
TEST_F(RenameThreadSheetTest, TheFieldShowsItsBorderedBoxOnTheSheet)
{
    // Each scheme gets its own sheet, so nothing of the light palette is left when the dark one is
    // tested.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        show(QStringLiteral("Weekly plan"));
        sheet->setPalette(stoneWidgetPalette(scheme));
        const QImage image = test::grabAndSave(*sheet,
            scheme == ColorScheme::light ? QStringLiteral("RenameThreadSheet-field")
                                         : QStringLiteral("RenameThreadSheet-field-dark"));
        // `geometry` counts from the field's parent. Using it as image coordinates requires the
        // field to sit directly in the sheet and the grab to have one pixel per unit.
        const QRect box = field().geometry();
        // Left of the text, clear of the selected title.
        const QPoint inside(box.left() + 4, box.center().y());
        EXPECT_TRUE(test::nearColor(image.pixelColor(inside), stoneColor(StoneColor::background, scheme)))
            << image.pixelColor(inside).name().toStdString();
        // The middle of the field's top row, away from the rounded corners, where the border
        // colour would be blended with the surface.
        const QPoint edge(box.center().x(), box.top());
        EXPECT_TRUE(test::nearColor(image.pixelColor(edge), stoneColor(StoneColor::border, scheme), 24))
            << image.pixelColor(edge).name().toStdString();
        // Four pixels above the field, so this reads the sheet itself and shows where the box
        // ends.
        const QPoint around(box.left() + 4, box.top() - 4);
        EXPECT_TRUE(test::nearColor(image.pixelColor(around), stoneColor(StoneColor::surface, scheme)));
    }
}

TEST_F(RenameThreadSheetTest, ReturnRenamesOnceWithTheDraftAsTypedOnlyWhenItHasText)
{
    struct Case
    {
        QString name;
        QString title;
        QString typed;
        // Expected signals in order. An empty list also means a disabled button and a sheet that
        // stays open after Return.
        QList<QString> renamed;
    };
    const Case cases[] = {
        {QStringLiteral("untitled stays closed to Return"), QString(), QString(), {}},
        {QStringLiteral("only spaces"), QString(), QStringLiteral("   "), {}},
        {QStringLiteral("spaces kept"), QString(), QStringLiteral("  New "), {QStringLiteral("  New ")}},
        {QStringLiteral("existing title"), QStringLiteral("Old"), QString(), {QStringLiteral("Old")}},
    };
    for (const Case &c : cases) {
        show(c.title);
        // An empty `typed` sends no keys, so "Old" is submitted as it was opened.
        QTest::keyClicks(&field(), c.typed);
        EXPECT_EQ(renameButton().isEnabled(), !c.renamed.isEmpty()) << c.name.toStdString();
        QTest::keyClick(&field(), Qt::Key_Return);
        QList<QString> seen;
        // The spy holds one argument list per emission. Collecting them all makes a second
        // `renamed` for one Return show up as an extra entry.
        for (const QList<QVariant> &call : *spy)
            seen.append(call.at(0).toString());
        EXPECT_EQ(seen, c.renamed) << c.name.toStdString();
        EXPECT_EQ(sheet->isVisible(), c.renamed.isEmpty()) << c.name.toStdString();
        if (!c.renamed.isEmpty()) {
            EXPECT_EQ(sheet->result(), QDialog::Accepted) << c.name.toStdString();
        }
    }
}

TEST_F(RenameThreadSheetTest, EscapeAndCancelCloseWithoutRenaming)
{
    show(QStringLiteral("Old"));
    QTest::keyClick(&field(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);

    // Escape has closed the first sheet, so Cancel is tried on a new one.
    show(QStringLiteral("Old"));
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("rename-thread-cancel")), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(spy->count(), 0);
}

} // namespace
} // namespace quorell
