/*
 * Checks the attach button's rules as plain functions over a state value, then the widget that
 * applies them. State and callbacks go in together through setInputs, and the menu items call
 * whichever callbacks were set last; the tests note those calls in picked. The window is grabbed
 * in its idle, uploading and disabled looks, and the idle image is also checked for a drawn
 * symbol.
 */
#include "ui/composer/ComposerAttachButton.h"

#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/SmallSpinner.h"

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Each case changes one field from the default, so each reason is seen to work alone. Uploading
// and sending block the button but still let pastes in; a composer that is disabled or offers no
// attachments refuses both.
TEST(ComposerAttachRules, TheButtonIsDisabledByAnyOfFourReasonsAndPastesFollowTwo)
{
    struct Case
    {
        const char *name;
        ComposerAttachState state;
        bool disabled;
        bool pastes;
    };
    const Case cases[] = {
        {"ready", {}, false, true},
        {"attachments not offered", {.allowsAttachments = false}, true, false},
        {"uploading", {.isUploading = true}, true, true},
        {"send in flight", {.isSubmittingSend = true}, true, true},
        {"composer disabled", {.isDisabled = true}, true, false},
    };
    for (const Case &c : cases) {
        // Adds the case's name to a failure, which would otherwise point to the same line for
        // every row of the table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isAttachDisabled(c.state), c.disabled);
        EXPECT_EQ(acceptsPastedAttachments(c.state), c.pastes);
    }
}

class ComposerAttachButtonTest : public ::testing::Test
{
protected:
    // The constructor can only use EXPECT, because ASSERT macros return from a void function. The
    // filled background gives the grabs a known colour around the button.
    ComposerAttachButtonTest()
    {
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(10, 10, 10, 10);
        row->addWidget(button);
        row->addStretch(1);
        window.setAutoFillBackground(true);
        window.resize(120, 50);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Both callbacks write to one list, so the order of calls can be checked as well as which was
    // called.
    ComposerAttachButtonInputs inputs(ComposerAttachState state = {})
    {
        return {.state = state,
            .onPhotoLibrary = [this] { picked << QStringLiteral("photos"); },
            .onChooseFile = [this] { picked << QStringLiteral("files"); }};
    }

    test::AppTheme appTheme;
    QWidget window;
    // A child of window from the start, so window must be declared before it and is what deletes
    // it.
    ComposerAttachButton *button = new ComposerAttachButton(&window);
    QStringList picked;
};

TEST_F(ComposerAttachButtonTest, OffersPhotoLibraryAndChooseFileInThatOrder)
{
    button->setInputs(inputs());
    EXPECT_EQ(button->objectName(), QStringLiteral("composer-attach"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Attach"));
    EXPECT_EQ(button->size(), QSize(30, 30));
    EXPECT_TRUE(button->isEnabled());
    const QList<QAction *> items = button->attachMenu().actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Photo Library"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Choose File…"));
    EXPECT_FALSE(items[0]->icon().isNull());
    const QImage idle = test::grabAndSave(window, QStringLiteral("ComposerAttachButton-idle"));

    // Triggered in reverse menu order, so swapped callbacks would show up as photos before files.
    items[1]->trigger();
    items[0]->trigger();
    EXPECT_EQ(picked, QStringList({QStringLiteral("files"), QStringLiteral("photos")}));

    // New callbacks are the ones called.
    button->setInputs({.state = {}, .onPhotoLibrary = [this] { picked << QStringLiteral("new photos"); }});
    items[0]->trigger();
    // The new inputs leave onChooseFile empty, so this item must do nothing: two earlier entries
    // plus "new photos" make three. The actions fetched before setInputs are used again, so the
    // menu must keep them.
    items[1]->trigger();
    EXPECT_EQ(picked.last(), QStringLiteral("new photos"));
    EXPECT_EQ(picked.size(), 3);

    // The plus is drawn in the middle of the 30 by 30 face.
    const QPoint centre = button->geometry().center();
    // Only shows that something other than the background is drawn there, not which symbol it is.
    EXPECT_NE(idle.pixelColor(centre), stoneColor(StoneColor::background, ColorScheme::light));
}

TEST_F(ComposerAttachButtonTest, ShowsASpinnerWhileUploadingAndIsThenDisabled)
{
    button->setInputs(inputs({.isUploading = true}));
    EXPECT_FALSE(button->isEnabled());
    const auto *spinner = button->findChild<SmallSpinner *>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisibleTo(button));
    test::grabAndSave(window, QStringLiteral("ComposerAttachButton-uploading"));

    // Neither uploading nor offered any more: the spinner found above is hidden but must still
    // exist, and the button stays disabled for a different reason.
    button->setInputs(inputs({.allowsAttachments = false}));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isVisibleTo(&window)) << "shown, only disabled";
    EXPECT_FALSE(spinner->isVisibleTo(button));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(picked.isEmpty());
    test::grabAndSave(window, QStringLiteral("ComposerAttachButton-disabled"));
}

} // namespace
} // namespace quorell
