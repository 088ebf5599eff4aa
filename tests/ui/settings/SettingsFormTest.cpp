// The grouped form drawn offscreen in the app's palette: the page colour
// behind it, the rows' fill, the body font for rows that set none, and both
// following a change of appearance.

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

QColor settingsFormPixel(QWidget &widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

} // namespace

TEST(SettingsForm, AnEmptyFormStillShowsThePageColour)
{
    AppTheme theme;
    SettingsForm form;
    form.resize(320, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.sections().isEmpty());
    EXPECT_TRUE(nearColor(settingsFormPixel(form, {160, 150}), theme.color(StoneColor::background)));
}

TEST(SettingsForm, RowsSitOnTheSurfaceInTheBodyFontUnlessTheySetTheirOwn)
{
    AppTheme theme;
    SettingsForm form;
    form.resize(360, 300);
    SettingsFormSection *section = form.addSection(QStringLiteral("Details"), QStringLiteral("Shown to everyone."));
    auto *plain = new QLabel(QStringLiteral("Title"));
    auto *small = new QLabel(QStringLiteral("A note"));
    small->setFont(appFootnote(&form));
    section->addRow(plain);
    section->addRow(small);
    form.addSection(QStringLiteral("Empty"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    ASSERT_EQ(form.sections().size(), 2);
    EXPECT_EQ(section->rowCount(), 2);
    EXPECT_EQ(plain->font().pixelSize(), appBody(&form).pixelSize());
    EXPECT_EQ(small->font().pixelSize(), appFootnote(&form).pixelSize());
    EXPECT_NE(appBody(&form).pixelSize(), appFootnote(&form).pixelSize());

    // Just right of the first row's text, inside the rows' box.
    const QPoint inRows = plain->mapTo(&form, QPoint(plain->width() - 2, plain->height() / 2));
    grabAndSave(form, QStringLiteral("settings-form-light"));
    EXPECT_TRUE(nearColor(settingsFormPixel(form, inRows), theme.color(StoneColor::surface)));
    EXPECT_TRUE(nearColor(settingsFormPixel(form, {4, 290}), theme.color(StoneColor::background)));

    theme.setScheme(ColorScheme::dark);
    QApplication::processEvents();
    grabAndSave(form, QStringLiteral("settings-form-dark"));
    EXPECT_TRUE(nearColor(settingsFormPixel(form, inRows), theme.color(StoneColor::surface)));
    EXPECT_TRUE(nearColor(settingsFormPixel(form, {4, 290}), theme.color(StoneColor::background)));
}
