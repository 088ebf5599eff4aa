#include "ui/design/StonePalette.h"

#include "tests/ui/InkContrast.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/Typography.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The text as a view draws it: small, antialiased, on its ground, in a box
// of the height given. A thin glyph never reaches its full ink, and how near
// it comes depends on where it lands, so the measure is the drawn one.
QImage drawnText(const QString &text, const QFont &font, StoneColor ink, StoneColor ground, ColorScheme scheme,
    int height)
{
    QImage image(160, height, QImage::Format_ARGB32);
    image.fill(stoneColor(ground, scheme));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(stoneColor(ink, scheme));
    painter.drawText(image.rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

TEST(StoneInkContrast, TheQuieterInksReadWhereTheyAreDrawnSmallInBothAppearances)
{
    const struct
    {
        const char *name;
        QString text;
        QFont font;
        StoneColor ink;
        StoneColor ground;
    } cases[] = {
        {"a dash for no next run", QStringLiteral("\u2014"), appBody(nullptr), StoneColor::textTertiary,
            StoneColor::background},
        {"a caption under a title", QStringLiteral("Not used in any wyrle"), appFootnote(nullptr),
            StoneColor::textTertiary, StoneColor::surface},
        {"an unchosen segment", QStringLiteral("Usage"), appSubheadline(nullptr), StoneColor::textSecondary,
            StoneColor::selection},
        {"a secondary line on a page", QStringLiteral("Updated 16:50"), appFootnote(nullptr), StoneColor::textSecondary,
            StoneColor::background},
    };
    for (const auto &c : cases) {
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const char *appearance = scheme == ColorScheme::dark ? "dark" : "light";
            for (int height = 20; height < 28; ++height) {
                const QImage drawn = drawnText(c.text, c.font, c.ink, c.ground, scheme, height);
                if (height == 24)
                    test::saveGrab(drawn,
                        QStringLiteral("StoneInk-%1-%2")
                            .arg(QString::fromLatin1(c.name).replace(u' ', u'-'), QLatin1String(appearance)));
                EXPECT_GE(test::inkContrastIn(drawn), 4.5) << c.name << ", " << appearance << ", " << height << " high";
            }
        }
    }
}

} // namespace
} // namespace quorell
