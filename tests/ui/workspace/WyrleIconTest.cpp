/*
 * Draws icons into an image and reads single pixels to tell which look each one took: its picture,
 * its tinted disc or the quiet placeholder. The pictures come from a source that answers from a
 * stubbed cache with a red PNG, and the icons find that source through a value set on the widget
 * around them. The same pictured wyrle is then drawn without such a widget and has to fall back to
 * its disc.
 */
#include "ui/workspace/WyrleIcon.h"

#include "services/account/AccountSession.h"
#include "services/account/CurrentAccount.h"
#include "tests/support/Async.h"
#include "tests/support/EncodedImage.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/IconTintColors.h"
#include "ui/focus/EnvironmentValues.h"
#include "viewmodels/workspace/WyrleAvatarSource.h"

#include <QtWidgets/QHBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

constexpr int kIconTestSide = 32;

// A point on the disc just inside its rim, clear of the symbol.
QColor rimColor(const QImage &row, int index)
{
    // Icons are 32 wide with 8 between them, so icon 3 starts at 120 and its middle is at 136.
    // Three pixels down from the top is inside the circle there. The sum holds only while the row
    // has no margins and a spacing of 8.
    return row.pixelColor(index * (kIconTestSide + 8) + kIconTestSide / 2, 3);
}

TEST(WyrleIcon, DrawsThePictureTheSymbolDiscOrThePlaceholder)
{
    const test::AppTheme theme;
    test::FakeClock clock;
    // Twice as wide as it is high, so that fitting it into a square icon has to cut something.
    QImage red(8, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QByteArray redBytes = test::encodedImage(red, "PNG");
    CurrentAccount account{[](AccountSession &) {}};
    account.signIn(u8("uid-1"));
    const WyrleAvatarSource source{
        .clock = clock,
        .account = account,
        .fetch = [](QString, QString, QString, CancellationToken) -> QCoro::Task<QByteArray> {
            // A fetch would give no bytes, so the red that is found below can only have come from
            // the cache.
            co_return QByteArray();
        },
        .readCached = [&](const QString &, const QString &) { return std::optional(redBytes); },
        .storeCached = [](const QByteArray &, const QString &, const QString &) {},
    };
    // The window's picture source, as the app's assembly sets it on its main window.
    QWidget row;
    // The row keeps a pointer to the source and not a copy. The source is declared before the row
    // and therefore outlives it.
    setEnvironmentValue<WyrlePicturesKey>(row, &source);
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The order matters: a position in this list is the index that the pixel checks below use.
    const std::optional<Wyrle> wyrles[] = {
        std::nullopt,
        Wyrle{.id = u8("plain")},
        Wyrle{.id = u8("unknown"), .iconSymbol = u8("no.such.symbol"), .iconTint = u8("teal")},
        Wyrle{.id = u8("pine"), .iconSymbol = u8("paintbrush"), .iconTint = u8("pine")},
        Wyrle{.id = u8("pictured"), .iconTint = u8("pine"), .avatar = u8("v1")},
    };
    for (const std::optional<Wyrle> &wyrle : wyrles)
        layout->addWidget(new WyrleIcon(wyrle, kIconTestSide, &row));
    row.show();
    ASSERT_TRUE(test::pumpUntil([&] { return row.isVisible(); }));
    const QImage image = test::grabAndSave(row, QStringLiteral("WyrleIconKinds"));

    EXPECT_TRUE(test::nearColor(rimColor(image, 0), theme.color(StoneColor::surface), 6)) << "no wyrle: the quiet disc";
    const QColor warm = iconTintColors(IconTint::warm).fill.resolved(ColorScheme::light);
    EXPECT_TRUE(test::nearColor(rimColor(image, 1), warm, 6)) << "no tint: warm";
    EXPECT_TRUE(test::nearColor(rimColor(image, 2), warm, 6)) << "an unknown tint: warm";
    EXPECT_TRUE(
        test::nearColor(rimColor(image, 3), iconTintColors(IconTint::pine).fill.resolved(ColorScheme::light), 6));
    EXPECT_TRUE(test::nearColor(rimColor(image, 4), QColor(Qt::red), 6)) << "the picture wins over the tint";
    // Icon 4 starts at 4 times 40, which is 160.
    const int pictureLeft = 4 * (kIconTestSide + 8);
    // The corner of the square lies outside the circle, so the red must not reach it. The wide
    // tolerance asks for a colour clearly different from red, not just a slightly paler one.
    EXPECT_FALSE(test::nearColor(image.pixelColor(pictureLeft, 0), QColor(Qt::red), 40)) << "clipped to a circle";
    // Scaled from 4 to 32 high, the picture becomes 64 wide, twice the icon's side, so half of it
    // is cut and red still reaches the left edge at mid height.
    EXPECT_TRUE(test::nearColor(image.pixelColor(pictureLeft + 1, kIconTestSide / 2), QColor(Qt::red), 6))
        << "a wide picture fills the square's height and is cut at the sides";

    // Outside every window with a picture source, the pictured wyrle is its disc.
    WyrleIcon alone(wyrles[4], kIconTestSide);
    alone.show();
    ASSERT_TRUE(test::pumpUntil([&] { return alone.isVisible(); }));
    const QImage disc = test::grabAndSave(alone, QStringLiteral("WyrleIconWithoutPictures"));
    // The very wyrle that was red in the row shows its pine tint at the same spot here.
    EXPECT_TRUE(test::nearColor(disc.pixelColor(kIconTestSide / 2, 3),
        iconTintColors(IconTint::pine).fill.resolved(ColorScheme::light), 6));
}

} // namespace
} // namespace quorell
