/*
 * Checks the round agent pictures by painting them into images and reading single pixels. Faces
 * are painted at 56 pixels, where one sample point lies on the disc above the symbol and another
 * in the ring around the provider badge; the first tells the tint, the second whether a notch was
 * cut. Other tests compare whole images, so a fallback must match the drawing it stands for pixel
 * by pixel. The last test grabs the real widgets in both colour schemes and asks how the face and
 * the badge read to a screen reader.
 */
#include "ui/design/AgentFace.h"
#include "ui/design/IconTintColors.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/SymbolDisc.h"
#include "ui/design/Symbols.h"

#include "tests/ui/design/DesignTestSupport.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <iterator>

namespace quorell {
namespace {

constexpr int agentFaceTestSide = 56;

QImage agentFaceTestImage(const AgentFaceLook &look, ColorScheme scheme)
{
    QImage image(agentFaceTestSide, agentFaceTestSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Cleared to transparent, a cut notch reads as alpha 0
    // and two equal drawings compare as equal.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAgentFace(painter, QRectF(0, 0, agentFaceTestSide, agentFaceTestSide), look, scheme);
    return image;
}

// A point of the disc in the gap ring around the badge, outside the symbol.
QColor agentFaceRingPixel(const QImage &image)
{
    // The cast drops the fraction: 0.8 * 56 = 44.8 and 0.445 * 56 = 24.92 give the pixel (44, 24).
    return image.pixelColor(int(0.8 * agentFaceTestSide), int(0.445 * agentFaceTestSide));
}

// A point of the disc above the symbol.
QColor agentFaceDiscPixel(const QImage &image)
{
    // At side 56 this is (28, 5), on the middle column near the top edge.
    return image.pixelColor(agentFaceTestSide / 2, int(0.1 * agentFaceTestSide));
}

// The table pins the limits of the mapping: case does not matter, several slugs can share a logo,
// and near misses such as "gemini", "claude" and "azure" give an empty name although "google",
// "claude_agent" and "azure_openai" have logos. An empty name means there is no logo.
TEST(ProviderLogoBadge, mapsLowerCasedSlugsToLogos)
{
    const struct
    {
        const char16_t *slug;
        const char16_t *logo;
    } cases[] = {
        {u"OpenAI", u"provider_openai"},
        {u"CODEX", u"provider_openai"},
        {u"google", u"provider_gemini"},
        {u"gemini", u""},
        {u"claude", u""},
        {u"claude_agent", u"provider_claude"},
        {u"Anthropic", u"provider_claude"},
        {u"azure", u""},
        {u"azure_openai", u"provider_azure"},
        {u"openai_compatible", u"provider_openai_compatible"},
        {u"hermes", u"provider_hermes"},
        {u"", u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ProviderLogoBadge::assetName(QString::fromUtf16(c.slug)), QString::fromUtf16(c.logo))
            << QString::fromUtf16(c.slug).toStdString();
    }
    // The scale is looked up by logo name, not by slug.
    EXPECT_DOUBLE_EQ(ProviderLogoBadge::scale(QStringLiteral("provider_openai")), 1.524);
    EXPECT_DOUBLE_EQ(ProviderLogoBadge::scale(QStringLiteral("provider_openclaw")), 1.05);
    EXPECT_DOUBLE_EQ(ProviderLogoBadge::scale(QStringLiteral("provider_openai_compatible")), 1.0);
}

TEST(ProviderLogoBadge, hasADrawingForEveryMappedLogo)
{
    const char16_t *const slugs[] = {u"openai", u"google", u"anthropic", u"mistral", u"azure_openai", u"vertex",
        u"bedrock", u"cohere", u"openclaw", u"hermes"};
    // Goes from slug to logo name to icon, so a mapping to a logo without a drawing fails here.
    for (const char16_t *slug : slugs) {
        const QString logo = ProviderLogoBadge::assetName(QString::fromUtf16(slug));
        EXPECT_FALSE(providerLogoIcon(logo, Qt::black).isNull()) << logo.toStdString();
    }
    // Neither a dot in place of the underscore nor a path that leads to another folder's picture
    // yields an icon.
    EXPECT_TRUE(providerLogoIcon(u"provider.openai", Qt::black).isNull());
    EXPECT_TRUE(providerLogoIcon(u"../symbols/cpu", Qt::black).isNull());
}

TEST(AgentFace, aFaceWithoutInputsIsTheCpuOnAWarmDiscWithoutANotch)
{
    const QImage light = agentFaceTestImage({}, ColorScheme::light);
    const IconTintColors &warm = iconTintColors(IconTint::warm);
    EXPECT_TRUE(test::nearColor(agentFaceDiscPixel(light), warm.fill.light));
    EXPECT_TRUE(test::nearColor(agentFaceRingPixel(light), warm.fill.light));
    // Full alpha rules out a notch, which would leave this pixel transparent.
    EXPECT_EQ(agentFaceRingPixel(light).alpha(), 255);
    const QImage dark = agentFaceTestImage({}, ColorScheme::dark);
    EXPECT_TRUE(test::nearColor(agentFaceDiscPixel(dark), warm.fill.dark));
    // The fallback symbol is drawn in the tint's ink at the centre.
    const QImage withCpu = agentFaceTestImage({.symbol = QStringLiteral("cpu")}, ColorScheme::light);
    // Equal images show that an empty symbol, and below an unknown one, both end in the cpu
    // drawing.
    EXPECT_EQ(withCpu, light);
    EXPECT_EQ(agentFaceTestImage({.symbol = QStringLiteral("no.such.symbol")}, ColorScheme::light), light);
}

TEST(AgentFace, onlyAProviderWithALogoCutsTheNotch)
{
    const struct
    {
        const char16_t *provider;
        bool notched;
    } cases[] = {
        {u"cohere", true},
        {u"openai_compatible", true},
        {u"OPENAI", true},
        {u"gemini", false},
        {u"", false},
    };
    for (const auto &c : cases) {
        const AgentFaceLook look{.symbol = QStringLiteral("sparkles"),
            .tint = IconTint::pine,
            .provider = QString::fromUtf16(c.provider)};
        const QImage image = agentFaceTestImage(look, ColorScheme::light);
        // The answer of hasBadge and the painted notch are held to the same expectation, so the
        // two cannot drift apart unnoticed. "gemini" names a provider but has no logo, so its disc
        // stays whole.
        EXPECT_EQ(AgentFace::hasBadge(look), c.notched) << QString::fromUtf16(c.provider).toStdString();
        EXPECT_EQ(agentFaceRingPixel(image).alpha() == 0, c.notched) << QString::fromUtf16(c.provider).toStdString();
        EXPECT_TRUE(test::nearColor(agentFaceDiscPixel(image), iconTintColors(IconTint::pine).fill.light));
    }
}

// The sheet is made for looking at: the test fails only when the image cannot be saved, whatever
// the faces look like.
TEST(AgentFace, showsItsLooksOnAContactSheet)
{
    const AgentFaceLook looks[] = {
        {},
        {.symbol = QStringLiteral("sparkles"), .tint = IconTint::water, .provider = QStringLiteral("openai")},
        {.symbol = QStringLiteral("brain.head.profile"),
            .tint = IconTint::plum,
            .provider = QStringLiteral("anthropic")},
        {.symbol = QStringLiteral("doc.text"), .tint = IconTint::moss, .provider = QStringLiteral("openai_compatible")},
        {.symbol = QStringLiteral("bell"), .tint = IconTint::slate, .provider = QStringLiteral("google")},
        {.symbol = QStringLiteral("house"), .tint = IconTint::rose, .provider = QStringLiteral("mistral")},
        {.symbol = QStringLiteral("checklist"), .tint = IconTint::ink, .provider = QStringLiteral("azure_openai")},
        {.symbol = QStringLiteral("folder"), .tint = IconTint::sky, .provider = QStringLiteral("vertex")},
        {.symbol = QStringLiteral("tray"), .tint = IconTint::lilac, .provider = QStringLiteral("bedrock")},
        {.symbol = QStringLiteral("clock"), .tint = IconTint::mint, .provider = QStringLiteral("cohere")},
        {.symbol = QStringLiteral("pencil"), .tint = IconTint::rust, .provider = QStringLiteral("openclaw")},
        {.symbol = QStringLiteral("key"), .tint = IconTint::warm, .provider = QStringLiteral("hermes")},
    };
    // The extra 16 leaves 8 pixels on each side of a face. With 56 + 16 = 72 and twelve looks, the
    // sheet is 864 by 144, the light row above the dark one.
    const int cell = agentFaceTestSide + 16;
    const int count = int(std::size(looks));
    QImage sheet(cell * count, cell * 2, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    // The two fills together cover the whole sheet, which was created with undefined pixels.
    painter.fillRect(QRect(0, 0, sheet.width(), cell), stoneColor(StoneColor::background, ColorScheme::light));
    painter.fillRect(QRect(0, cell, sheet.width(), cell), stoneColor(StoneColor::background, ColorScheme::dark));
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < count; ++i) {
            paintAgentFace(painter, QRectF(i * cell + 8, row * cell + 8, agentFaceTestSide, agentFaceTestSide),
                looks[i], row == 0 ? ColorScheme::light : ColorScheme::dark);
        }
    }
    // Ended by hand, because the painter would otherwise still be active on the sheet while it is
    // saved.
    painter.end();
    EXPECT_TRUE(test::saveGrab(sheet, QStringLiteral("AgentFaceContactSheet")));
}

TEST(SymbolDisc, drawsTheFallbackForAnUnknownOrEmptySymbol)
{
    // Size, tint and fallback are fixed and the image is fresh on each call, so two results can
    // differ only through the symbol.
    const auto disc = [](const QString &symbol) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintSymbolDisc(painter, QRectF(0, 0, 40, 40), symbol, IconTint::sky, QStringLiteral("cpu"),
            ColorScheme::light);
        return image;
    };
    const QImage cpu = disc(QStringLiteral("cpu"));
    EXPECT_EQ(disc(QString()), cpu);
    EXPECT_EQ(disc(QStringLiteral("Not A Symbol")), cpu);
    // Without this, a disc that drew the fallback for every symbol would pass the checks above.
    EXPECT_NE(disc(QStringLiteral("bell")), cpu);
}

TEST(ProviderLogoBadge, drawsTheKeyWithoutALogo)
{
    const auto badge = [](const QString &logo) {
        QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintProviderLogo(painter, QRectF(0, 0, 30, 30), logo, ColorScheme::light);
        return image;
    };
    const QImage none = badge(QString());
    // Builds by hand what an empty logo must give: the key symbol at 18 of 30 pixels, centred by
    // an offset of (30 - 18) / 2 = 6.
    QImage key(30, 30, QImage::Format_ARGB32_Premultiplied);
    key.fill(Qt::transparent);
    {
        // The inner block ends this painter before the images are compared.
        QPainter painter(&key);
        const QPixmap drawn = symbolIcon(u"key.fill", stoneColor(StoneColor::textTertiary, ColorScheme::light))
                                  .pixmap(QSize(18, 18), 1.0);
        // The comparison below is exact, so the smoothing, like the pixmap's size and ratio, has
        // to give the same pixels as the badge's own drawing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(6, 6, 18, 18), drawn, QRectF(drawn.rect()));
    }
    EXPECT_EQ(none, key);
    EXPECT_NE(badge(QStringLiteral("provider_openai_compatible")), none);
    EXPECT_NE(badge(QStringLiteral("provider_cohere")), none);
}

TEST(AgentFace, theViewsPaintWithTheAppsPaletteAndHideTheirPicturesFromScreenReaders)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Declared before the host, the theme outlives the widgets painted with it and is gone
        // before the next scheme starts.
        const test::AppTheme theme(scheme);
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(150, 60);
        auto *disc = new SymbolDisc(QStringLiteral("bell"), IconTint::sky, 40, QStringLiteral("cpu"), &host);
        disc->move(10, 10);
        auto *face = new AgentFace(
            {.symbol = QStringLiteral("sparkles"), .tint = IconTint::plum, .provider = QStringLiteral("cohere")}, 40,
            &host);
        face->move(60, 10);
        auto *badge = new ProviderLogoBadge(QString(), 24, &host);
        badge->move(112, 18);
        host.show();

        const QImage image = test::grabAndSave(host,
            scheme == ColorScheme::dark ? QStringLiteral("AgentFaceViews-dark")
                                        : QStringLiteral("AgentFaceViews-light"));
        const qreal ratio = image.devicePixelRatio();
        // Turns a point in a widget's own coordinates into a pixel of the grab: the widget's place
        // in the host is added, then the sum is scaled by the pixel ratio. The fraction is rounded
        // first, so (32, 17.8) reads (32, 18). That point is the ring sample of the image tests at
        // side 40: 0.8 * 40 = 32 and 0.445 * 40 = 17.8.
        const auto at = [&](const QWidget &widget, qreal x, qreal y) {
            return image.pixelColor((widget.pos() + QPointF(x, y).toPoint()) * ratio);
        };
        // Above the symbol each disc shows its tint's fill for the window's appearance.
        EXPECT_TRUE(test::nearColor(at(*disc, 20, 4), iconTintColors(IconTint::sky).fill.resolved(scheme)));
        EXPECT_TRUE(test::nearColor(at(*face, 16, 4), iconTintColors(IconTint::plum).fill.resolved(scheme)));
        // The gap ring around the badge lets the window show through.
        EXPECT_TRUE(test::nearColor(at(*face, 32, 17.8), theme.color(StoneColor::background)));
        // The key stands in for a missing logo, in the faint text colour.
        bool keyDrawn = false;
        // One pixel close to the colour is enough, and both loops stop at the first hit.
        for (int y = 0; y < badge->height() && !keyDrawn; ++y)
            for (int x = 0; x < badge->width() && !keyDrawn; ++x)
                keyDrawn = test::nearColor(at(*badge, x, y), theme.color(StoneColor::textTertiary), 8);
        EXPECT_TRUE(keyDrawn);
    }

    AgentFace face({}, 40);
    ProviderLogoBadge badge(QString(), 24);
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (QWidget *hidden : {static_cast<QWidget *>(&face), static_cast<QWidget *>(&badge)}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(hidden);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->state().invisible) << hidden->objectName().toStdString();
    }
}

} // namespace
} // namespace quorell
