/*
 * Tests the picker for a symbol and a tint against two plain variables that it is bound to. A
 * click has to write its variable at once and move the check mark, and typing in the search field
 * has to replace the suggested cells by results until the field is cleared. The fixture's helpers
 * turn what the picker shows into lists of names, so the tests compare lists and not widgets. A
 * search runs as a task, so the tests pump events until it has finished before they read its
 * results.
 */
#include "ui/workspace/SymbolTintPicker.h"

#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/workspace/SymbolCell.h"
#include "ui/workspace/TintSwatch.h"
#include "viewmodels/workspace/SymbolSearchModel.h"
#include "viewmodels/workspace/WyrleIconSuggestion.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

class SymbolTintPickerTest : public ::testing::Test
{
protected:
    QStringList cellNames() const
    {
        QStringList names;
        for (const SymbolCell *cell : picker.symbolCells())
            names.append(cell->symbol());
        return names;
    }
    // Symbols are listed before tints, so one mark of each kind reads as "house", "warm". A mark
    // left behind on an old choice would make the list longer and fail the comparison.
    QStringList checkedNames() const
    {
        QStringList names;
        for (const SymbolCell *cell : picker.symbolCells()) {
            if (cell->isChecked())
                names.append(cell->symbol());
        }
        for (const TintSwatch *swatch : picker.swatches()) {
            if (swatch->isChecked())
                names.append(iconTint::rawValue(swatch->tint()));
        }
        return names;
    }
    // Only labels on screen count, so a heading that is kept but hidden is not taken for shown.
    // The picker itself must be visible first, or nothing is found.
    bool showsText(const QString &text) const
    {
        for (const QLabel *label : picker.findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return true;
        }
        return false;
    }

    const test::AppTheme theme;
    // The bindings below read and write this member and the tint. Both are declared ahead of the
    // picker, so they are ready when it is built and still there when it is destroyed.
    QString symbol = u8("house");
    IconTint tint = IconTint::warm;
    SymbolTintPicker picker{{
        .symbol = {[this] { return symbol; }, [this](const QString &value) { symbol = value; }},
        .tint = {[this] { return tint; }, [this](const IconTint &value) { tint = value; }},
        .suggestedSymbols = WyrleIconSuggestion::suggestedSymbols(),
    }};
};

TEST_F(SymbolTintPickerTest, TapsWriteTheBindingsAtOnceAndMoveTheMarks)
{
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(picker.size(), SymbolTintPicker::popoverSize);
    EXPECT_EQ(cellNames(), WyrleIconSuggestion::suggestedSymbols());
    EXPECT_TRUE(showsText(u8("Suggested")));
    EXPECT_EQ(checkedNames(), (QStringList{u8("house"), u8("warm")}));
    EXPECT_EQ(picker.swatches().at(2)->accessibleName(), u8("Clay"));
    EXPECT_EQ(picker.symbolCells().at(2)->accessibleName(), u8("book closed"));
    test::grabAndSave(picker, QStringLiteral("SymbolTintPickerSuggested"));

    // Positions stand for fixed choices here: cell 6 is the paintbrush and swatch 9 is pine, as
    // the next checks spell out.
    test::clickThroughWindow(*picker.symbolCells().at(6));
    test::clickThroughWindow(*picker.swatches().at(9));
    EXPECT_EQ(symbol, u8("paintbrush"));
    EXPECT_EQ(tint, IconTint::pine);
    // The list holds exactly two names, which also proves that house and warm lost their marks.
    EXPECT_EQ(checkedNames(), (QStringList{u8("paintbrush"), u8("pine")}));
    test::grabAndSave(picker, QStringLiteral("SymbolTintPickerPicked"));
}

TEST_F(SymbolTintPickerTest, SearchShowsTheDrawableResultsOrSaysNothingMatches)
{
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.searchField()->setFocus();
    // Typed key by key with a space on either side, which must not keep the symbol "key" from
    // being found.
    QTest::keyClicks(picker.searchField(), u8(" key "));
    // Waits for cells as well as for the end of the task, since the checks below need results on
    // show and not just a search that has stopped.
    ASSERT_TRUE(test::pumpUntil([&] { return picker.search().searchTask().isFinished() && !cellNames().isEmpty(); }));
    EXPECT_TRUE(showsText(u8("Results")));
    EXPECT_TRUE(cellNames().contains(u8("key")));
    test::grabAndSave(picker, QStringLiteral("SymbolTintPickerResults"));

    picker.searchField()->setText(u8("Xyzzy"));
    ASSERT_TRUE(test::pumpUntil([&] { return picker.search().searchTask().isFinished(); }));
    // The message repeats the query as it was entered, with its capital letter.
    EXPECT_TRUE(showsText(u8("No symbols match “Xyzzy”.")));
    test::grabAndSave(picker, QStringLiteral("SymbolTintPickerNoMatch"));

    picker.searchField()->clear();
    // No events are pumped in between: clearing the field has to bring the suggestions back
    // straight away, without a search.
    EXPECT_EQ(cellNames(), WyrleIconSuggestion::suggestedSymbols());
}

} // namespace
} // namespace quorell
