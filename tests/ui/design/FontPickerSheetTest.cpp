/*
 * Drives the font picker sheet as a user would, with keys and mouse clicks, and checks what it
 * lists, reports and draws. The fixture feeds the sheet a made-up list of installed fonts and
 * records its two callbacks, so a test can tell a pick, a cancel and a plain close apart. The
 * sheet's inner widgets are reached by object name. A test builds the sheet first and then shows
 * it, because the families load on showing.
 */
#include "ui/design/FontPickerSheet.h"

#include "tests/ui/design/DesignTestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

class FontPickerSheetTest : public ::testing::Test
{
protected:
    // The default list is unsorted, mixes cases and holds one dotted name, so five of its six
    // families are usable. A test passes its own list to get another outcome.
    void makeSheet(QStringList installed = {QStringLiteral("DejaVu Serif"), QStringLiteral(".SF NS Text"),
                       QStringLiteral("dejavu sans mono"), QStringLiteral("DejaVu Sans"),
                       QStringLiteral("Liberation Mono"), QStringLiteral("Bitstream Charter")})
    {
        // The list is captured by value, because the sheet asks for it on showing, after this
        // function has returned.
        sheet = std::make_unique<FontPickerSheet>([this](const QString &family) { picked.append(family); },
            [this] { ++cancels; }, nullptr, [installed] { return installed; });
        sheet->resize(460, 520);
    }

    // Waits until the window is on screen, so the key presses, clicks and grabs that follow reach
    // a sheet that has been laid out.
    void show()
    {
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    // Searches children at any depth. A part that isn't found is reported under its name, so
    // renaming an object in the sheet means renaming it here as well.
    template <typename T>
    T *part(const char *name) const
    {
        T *found = sheet->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Reads the list view's model, so this is what is left after filtering, in row order, while
    // allFamilies() is compared separately as the unfiltered list.
    QStringList listed() const
    {
        QStringList names;
        const QAbstractItemModel *model = part<QListView>("fontPickerList")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }

    // isVisible() is also false while the sheet itself is hidden, so this tells something only
    // after show().
    bool showsNoMatch() const { return part<QWidget>("fontPickerNoMatch")->isVisible(); }

    // Keys go in at the cursor and replace nothing, so successive calls build up one query.
    void type(const QString &text) { QTest::keyClicks(part<QLineEdit>("fontPickerSearch"), text); }

    // Declared before the sheet, so the theme is in place when the sheet is built and is destroyed
    // after it.
    test::AppTheme appTheme;
    std::unique_ptr<FontPickerSheet> sheet;
    QStringList picked;
    int cancels = 0;
};

TEST_F(FontPickerSheetTest, ListsTheUsableFamiliesSortedOnceShown)
{
    makeSheet();
    EXPECT_TRUE(sheet->allFamilies().isEmpty()) << "nothing loads before the sheet shows";
    show();
    const QStringList expected{QStringLiteral("Bitstream Charter"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("dejavu sans mono"), QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Mono")};
    EXPECT_EQ(sheet->allFamilies(), expected);
    EXPECT_EQ(listed(), expected);
    EXPECT_FALSE(part<QToolButton>("fontPickerClear")->isVisible());
    EXPECT_GE(sheet->minimumWidth(), 460);
    EXPECT_GE(sheet->minimumHeight(), 520);
    EXPECT_TRUE(sheet->isModal());
    test::grabAndSave(*sheet, QStringLiteral("FontPickerSheet-light"));
}

TEST_F(FontPickerSheetTest, TypingNarrowsTheListAndClearingBringsItBack)
{
    makeSheet();
    show();
    auto *clear = part<QToolButton>("fontPickerClear");
    type(QStringLiteral("DEJAVU SANS"));
    // Both names match whatever their case, and keep the order they had in the full list.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("dejavu sans mono")}));
    EXPECT_TRUE(clear->isVisible());
    type(QStringLiteral(" "));
    // The query is now "DEJAVU SANS " and "DejaVu Sans" ends before the space, so one name is
    // left.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("dejavu sans mono")}) << "a trailing space takes part";

    type(QStringLiteral("x"));
    EXPECT_TRUE(showsNoMatch());
    EXPECT_EQ(part<QLabel>("fontPickerNoMatchText")->text(), QStringLiteral("No fonts match “DEJAVU SANS x”"));
    test::grabAndSave(*sheet, QStringLiteral("FontPickerSheet-no-match"));

    // One click has to undo the whole query: the text, the filter, the message and the button's
    // own visibility.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(sheet->query(), QString());
    EXPECT_EQ(listed().size(), 5);
    EXPECT_FALSE(showsNoMatch());
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(FontPickerSheetTest, ClickingTheBlankEndOfARowPicksItOnce)
{
    makeSheet();
    show();
    auto *list = part<QListView>("fontPickerList");
    // Row 1 is "DejaVu Sans", after "Bitstream Charter" in the sorted list.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    ASSERT_TRUE(second.isValid());
    // QRect::right() is left + width - 1, so a row filling the viewport ends at width - 1; the
    // check allows one pixel less.
    EXPECT_GE(second.right(), list->viewport()->width() - 2) << "a row spans the list";
    // The click lands 4 pixels from the right edge, well past the name, in viewport coordinates as
    // visualRect() gives them.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() - 4, second.center().y()));
    EXPECT_EQ(picked, QStringList{QStringLiteral("DejaVu Sans")});
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(FontPickerSheetTest, EscapeCancelsOnceAndOtherClosesCallNothing)
{
    makeSheet();
    show();
    type(QStringLiteral("mono"));
    // The key goes to the search field, which has the typed text, so the field must not swallow
    // Escape or merely clear itself.
    QTest::keyClick(part<QLineEdit>("fontPickerSearch"), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_FALSE(sheet->isVisible());

    // The same sheet is shown again, with "mono" still typed from the first time unless showing
    // resets it.
    show();
    EXPECT_EQ(sheet->query(), QString()) << "a new presentation starts with an empty search";
    EXPECT_EQ(listed().size(), 5);
    // A close from outside is neither a pick nor a cancel, so the count stays at the 1 left by
    // Escape.
    sheet->close();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(picked.isEmpty());

    show();
    QTest::mouseClick(part<QWidget>("fontPickerCancel"), Qt::LeftButton);
    EXPECT_EQ(cancels, 2);
}

TEST_F(FontPickerSheetTest, NoUsableFamilyLeavesAnEmptyListRatherThanNoMatch)
{
    // The only installed name is a hidden one, so the list is empty before anything is typed. The
    // message is for a query that rules out families, not for having none.
    makeSheet({QStringLiteral(".Hidden")});
    show();
    type(QStringLiteral("a"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(showsNoMatch());
}

TEST_F(FontPickerSheetTest, DrawsInTheDarkPalette)
{
    appTheme.setScheme(ColorScheme::dark);
    makeSheet();
    show();
    const QImage image = test::grabAndSave(*sheet, QStringLiteral("FontPickerSheet-dark"));
    // The grab is in device pixels while widget positions are logical, so each point is scaled: at
    // a ratio of 2, (4, 516) is read at (8, 1032).
    const qreal ratio = image.devicePixelRatio();
    const QWidget *header = part<QWidget>("fontPickerHeader");
    EXPECT_EQ(image.pixelColor(QPoint(header->width() / 2, 4) * ratio),
        stoneColor(StoneColor::selection, ColorScheme::dark));
    EXPECT_EQ(image.pixelColor(QPoint(4, sheet->height() - 4) * ratio),
        stoneColor(StoneColor::background, ColorScheme::dark));
}

} // namespace
} // namespace quorell
