// The appearance pane: the appearance applied at once, the voice as a draft
// (the custom preset and its font sheet, discard, save) and a saved voice
// rebuilding the window's content once.

#include "tests/support/FakeUserDefaults.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/FontPickerSheet.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/design/TypographyManager.h"
#include "ui/settings/AppearanceSettingsPane.h"
#include "ui/settings/SettingsForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::appearancesettingspanetest {
namespace {

// Exercises the appearance pane over real theme and typography managers that keep their values in
// fake defaults. An appearance choice goes straight to the theme manager, while a voice choice
// changes the pane's draft and reaches the typography manager on Save. Choosing custom without a
// family opens the font sheet, and the preset moves once a family is picked. The helpers stand in
// for a person's actions, and the family source offers a single name so that the outcome does not
// depend on the fonts installed. The defaults are declared before the managers because both are
// constructed with them.
struct AppearancePaneView : ::testing::Test
{
    test::AppTheme appTheme;
    test::FakeUserDefaults defaults;
    ThemeManager theme{defaults};
    TypographyManager typography{defaults, QString()};

    static FontFamilySource appearanceFamilies()
    {
        return [] { return QStringList{u"DejaVu Sans"_s}; };
    }

    // Setting the index from code does not emit activated, which Qt keeps for a person's choice.
    // It is emitted by hand so that the pane reacts as it would to a real pick.
    static void choose(QComboBox &picker, int index)
    {
        picker.setCurrentIndex(index);
        Q_EMIT picker.activated(index);
    }
    // Relies on the picker listing its presets in the order of the enumerators; reordering one
    // without the other makes the tests choose the wrong voice.
    static int presetIndex(TypographyVariant variant) { return static_cast<int>(variant); }
    static QPushButton *button(const QWidget &pane, const QString &name) { return pane.findChild<QPushButton *>(name); }
    static QString typographyFooter(const QWidget &pane)
    {
        // The typography section is found by position, as the second of the form, so a section
        // inserted before it would shift this helper.
        return pane.findChild<SettingsForm *>()->sections().at(1)->footerLabel()->text();
    }
    static FontPickerSheet *openSheet(const QWidget &pane)
    {
        return pane.findChild<FontPickerSheet *>(u"appearance.fontPicker"_s);
    }
    // Clicks the sheet's one family, as a person picks it.
    static void pickTheFamily(const QWidget &pane)
    {
        FontPickerSheet *sheet = openSheet(pane);
        ASSERT_TRUE(sheet);
        // The row's rectangle is read next, and it is dependable once the sheet has been laid out
        // on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        auto *list = sheet->findChild<QListView *>(u"fontPickerList"_s);
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // The rectangle from visualRect is in the viewport's coordinates, so the click goes to the
        // viewport and not to the list around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        // Runs deletes that the pick has deferred, so a closed sheet is not found again by a later
        // lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(AppearancePaneView, CustomWithoutAFamilyAsksForAFontAndKeepsThePreset)
{
    AppearanceSettingsPane pane(theme, typography, appearanceFamilies());
    pane.show();
    auto *voice = pane.findChild<QComboBox *>(u"appearance.voice"_s);
    choose(*voice, presetIndex(TypographyVariant::custom));
    // The picker goes back to the system voice while the sheet is open: custom cannot stand
    // without a family to go with it.
    EXPECT_EQ(voice->currentIndex(), presetIndex(TypographyVariant::system));
    FontPickerSheet *sheet = openSheet(pane);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(typographyFooter(pane), u"The desktop's own face"_s);
    sheet->reject();
    // Leaving the sheet without a pick keeps the draft equal to the default selection, so there is
    // nothing to save.
    EXPECT_EQ(pane.draft().selection(), TypographySelection());
}

TEST_F(AppearancePaneView, APickedFontIsKeptAcrossPresetsAndDiscardRestoresTheSavedVoice)
{
    AppearanceSettingsPane pane(theme, typography, appearanceFamilies());
    pane.show();
    auto *voice = pane.findChild<QComboBox *>(u"appearance.voice"_s);
    EXPECT_FALSE(button(pane, u"appearance.chooseFont"_s)->isVisible());
    choose(*voice, presetIndex(TypographyVariant::custom));
    pickTheFamily(pane);
    EXPECT_EQ(voice->currentIndex(), presetIndex(TypographyVariant::custom));
    EXPECT_EQ(voice->currentText(), u"Custom (DejaVu Sans)"_s);
    EXPECT_TRUE(button(pane, u"appearance.chooseFont"_s)->isVisible());
    EXPECT_TRUE(button(pane, u"appearance.save"_s)->isVisible());
    // While the draft differs from the saved voice, the footer tells what saving does instead of
    // describing the preset.
    EXPECT_EQ(typographyFooter(pane), u"Saving applies the new voice everywhere at once."_s);

    // Another preset keeps the family; back to custom needs no sheet.
    choose(*voice, presetIndex(TypographyVariant::bookish));
    EXPECT_EQ(pane.draft().selection().customFontFamily, u"DejaVu Sans"_s);
    EXPECT_FALSE(button(pane, u"appearance.chooseFont"_s)->isVisible());
    // The saved preset again: no changes, the description back.
    choose(*voice, presetIndex(TypographyVariant::system));
    EXPECT_TRUE(button(pane, u"appearance.save"_s)->isVisible()); // the family still differs
    button(pane, u"appearance.discard"_s)->click();
    // Discard restores both parts of the voice. Going back to the system preset by hand had left
    // the family "DejaVu Sans" in the draft.
    EXPECT_EQ(pane.draft().selection(), TypographySelection());
    EXPECT_FALSE(button(pane, u"appearance.save"_s)->isVisible());
    EXPECT_EQ(typographyFooter(pane), u"The desktop's own face"_s);
}

TEST_F(AppearancePaneView, SaveAppliesBothValuesAndTheWindowRebuildsOnce)
{
    int builds = 0;
    // The factory assigns this on each build, so after Save it points at the new pane. No pointer
    // to a child of the first pane may be kept across the rebuild.
    AppearanceSettingsPane *pane = nullptr;
    TypographyKeyedHost host(typography, [&](QWidget *parent) {
        ++builds;
        return pane = new AppearanceSettingsPane(theme, typography, appearanceFamilies(), parent);
    });
    host.resize(520, 420);
    host.show();
    choose(*pane->findChild<QComboBox *>(u"appearance.voice"_s), presetIndex(TypographyVariant::custom));
    pickTheFamily(*pane);
    QTest::mouseClick(button(*pane, u"appearance.save"_s), Qt::LeftButton);
    // One build for the first showing and one for the save. A third would mean that preset and
    // family were applied as two separate changes.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(typography.selection(), (TypographySelection{TypographyVariant::custom, u"DejaVu Sans"_s}));
    // The new pane starts from the saved voice: no action row, the description.
    EXPECT_FALSE(button(*pane, u"appearance.save"_s)->isVisible());
    EXPECT_EQ(typographyFooter(*pane), u"Any font installed on this device"_s);
    EXPECT_TRUE(test::saveGrab(host.grab().toImage(), u"AppearanceSettingsPane"_s));
}

TEST_F(AppearancePaneView, TheAppearanceAppliesAtOnceAndFollowsTheManager)
{
    AppearanceSettingsPane pane(theme, typography, appearanceFamilies());
    auto *appearance = pane.findChild<QComboBox *>(u"appearance.appearance"_s);
    // Row 2 is dark and row 1 is light; the theme changes here without any Save.
    choose(*appearance, 2);
    EXPECT_EQ(theme.appearance(), RoomAppearance::dark);
    // A change made elsewhere must move the picker too, or it would go on showing dark.
    theme.setAppearance(RoomAppearance::light);
    EXPECT_EQ(appearance->currentIndex(), 1);
    // The voice is a separate setting, so changing the appearance leaves it as it was.
    EXPECT_EQ(typography.selection(), TypographySelection());
}

} // namespace
} // namespace quorell::appearancesettingspanetest
