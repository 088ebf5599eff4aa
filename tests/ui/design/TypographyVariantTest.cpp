/*
 * Pins down the way from a variant, a text style and a weight to a FontSpec, then to a QFont, and
 * last to the tokens that widgets ask for. The first tests call fontSpec and typographyFont
 * directly with every input given. The token tests go through a manager and a host, so the same
 * functions are reached by way of the selection a widget sits in. Sizes are in logical pixels
 * throughout, which the test over several resolutions relies on.
 */
#include "ui/design/Typography.h"

#include "tests/support/FakeUserDefaults.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/design/TypographyManager.h"

#include "ui/design/ScaledLength.h"

#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace quorell {
namespace {

// From lightest to heaviest. The position of a weight here is also its row in the table of faces
// below, so the two must keep the same order and length.
constexpr FontWeight allWeights[] = {FontWeight::ultraLight, FontWeight::thin, FontWeight::light, FontWeight::regular,
    FontWeight::medium, FontWeight::semibold, FontWeight::bold, FontWeight::heavy, FontWeight::black};

TEST(TypographyVariant, namesTheFaceOfEachWeight)
{
    // One row a weight, one column a variant asked for by face name.
    const struct
    {
        TypographyVariant variant;
        std::array<const char *, 9> faces;
    } columns[] = {
        {TypographyVariant::geometric,
            {"AvenirNext-UltraLight", "AvenirNext-UltraLight", "AvenirNext-UltraLight", "AvenirNext-Regular",
                "AvenirNext-Medium", "AvenirNext-DemiBold", "AvenirNext-Bold", "AvenirNext-Heavy", "AvenirNext-Heavy"}},
        {TypographyVariant::classicSans,
            {"HelveticaNeue-UltraLight", "HelveticaNeue-Thin", "HelveticaNeue-Light", "HelveticaNeue",
                "HelveticaNeue-Medium", "HelveticaNeue-Bold", "HelveticaNeue-Bold", "HelveticaNeue-Bold",
                "HelveticaNeue-Bold"}},
        {TypographyVariant::readingSerif,
            {"Georgia", "Georgia", "Georgia", "Georgia", "Georgia", "Georgia-Bold", "Georgia-Bold", "Georgia-Bold",
                "Georgia-Bold"}},
        {TypographyVariant::dyslexic,
            {"OpenDyslexicThree-Regular", "OpenDyslexicThree-Regular", "OpenDyslexicThree-Regular",
                "OpenDyslexicThree-Regular", "OpenDyslexicThree-Regular", "OpenDyslexicThree-Bold",
                "OpenDyslexicThree-Bold", "OpenDyslexicThree-Bold", "OpenDyslexicThree-Bold"}},
    };
    // Several weights can share a face where a family has fewer cuts: semibold, row 5, gives
    // AvenirNext-DemiBold in geometric but the plain bold face in the other three variants.
    for (const auto &column : columns) {
        for (std::size_t row = 0; row < std::size(allWeights); ++row) {
            // A family is passed on purpose: variants with named faces must take no notice of it.
            const FontSpec spec =
                fontSpec(column.variant, TextStyle::title2, QStringLiteral("Ignored"), allWeights[row]);
            EXPECT_EQ(spec.source, FontSpec::Source::face);
            EXPECT_EQ(spec.name, QLatin1String(column.faces[row]))
                << json::rawValue(column.variant).data() << " " << row;
            // The weight is in the name, not applied again.
            EXPECT_EQ(spec.weight, std::nullopt);
            EXPECT_EQ(spec.size, 17);
            EXPECT_EQ(spec.relativeTo, TextStyle::title2);
        }
    }
}

TEST(TypographyVariant, sizesEachStyleAndAppliesTheWeightToSystemFonts)
{
    const std::pair<TextStyle, qreal> sizes[] = {
        {TextStyle::largeTitle, 26},
        {TextStyle::title, 22},
        {TextStyle::title2, 17},
        {TextStyle::title3, 15},
        {TextStyle::headline, 13},
        {TextStyle::subheadline, 11},
        {TextStyle::body, 13},
        {TextStyle::callout, 12},
        {TextStyle::footnote, 10},
        {TextStyle::caption, 10},
        {TextStyle::caption2, 10},
    };
    // The size depends on the style; one variant is enough to check the whole list.
    for (const auto &[style, size] : sizes)
        EXPECT_EQ(fontSpec(TypographyVariant::dyslexic, style, std::nullopt, FontWeight::regular).size, size);

    const std::pair<TypographyVariant, FontDesign> designs[] = {
        {TypographyVariant::system, FontDesign::standard},
        {TypographyVariant::rounded, FontDesign::rounded},
        {TypographyVariant::bookish, FontDesign::serif},
    };
    // These variants name no font but ask the system for a design, so the given family is dropped
    // and the name stays empty. The weight is kept in the spec, because no face name carries it.
    for (const auto &[variant, design] : designs) {
        EXPECT_EQ(fontSpec(variant, TextStyle::callout, QStringLiteral("Fira Sans"), FontWeight::medium),
            (FontSpec{.source = FontSpec::Source::system,
                .name = QString(),
                .design = design,
                .relativeTo = TextStyle::callout,
                .size = 12,
                .weight = FontWeight::medium}));
    }
}

TEST(TypographyVariant, usesTheCustomFamilyOnlyWhenOneIsGiven)
{
    // Serves as the expected value: custom without a family, whether absent or empty, must give
    // exactly the system's spec and not a family with no name.
    const FontSpec system = fontSpec(TypographyVariant::system, TextStyle::headline, std::nullopt, FontWeight::bold);
    EXPECT_EQ(fontSpec(TypographyVariant::custom, TextStyle::headline, std::nullopt, FontWeight::bold), system);
    EXPECT_EQ(fontSpec(TypographyVariant::custom, TextStyle::headline, QString(), FontWeight::bold), system);
    // Used as named, installed or not.
    EXPECT_EQ(
        fontSpec(TypographyVariant::custom, TextStyle::headline, QStringLiteral("No Such Family"), FontWeight::bold),
        (FontSpec{.source = FontSpec::Source::family,
            .name = QStringLiteral("No Such Family"),
            .design = FontDesign::standard,
            .relativeTo = TextStyle::headline,
            .size = 13,
            .weight = FontWeight::bold}));
}

TEST(TypographyVariant, makesFontsThatAskForTheFaceByNameThenByFamily)
{
    const QFont face =
        typographyFont(TypographyVariant::geometric, TextStyle::headline, std::nullopt, FontWeight::semibold);
    // The face name comes first, and the family follows for systems that do not know faces by that
    // name. The weight is set on the font as well, so that the family alone still leads to the
    // semibold cut.
    EXPECT_EQ(face.families(), QStringList({QStringLiteral("AvenirNext-DemiBold"), QStringLiteral("Avenir Next")}));
    EXPECT_EQ(face.weight(), QFont::DemiBold);
    EXPECT_EQ(face.pixelSize(), 13);

    const QFont plain =
        typographyFont(TypographyVariant::readingSerif, TextStyle::body, std::nullopt, FontWeight::bold);
    EXPECT_EQ(plain.families(), QStringList({QStringLiteral("Georgia-Bold"), QStringLiteral("Georgia")}));
    EXPECT_EQ(plain.weight(), QFont::Bold);

    const QFont custom =
        typographyFont(TypographyVariant::custom, TextStyle::caption, QStringLiteral("Fira Sans"), FontWeight::heavy);
    // A family chosen by the person has no face names to try, so it stands alone and the weight
    // does the rest: heavy becomes Qt's ExtraBold.
    EXPECT_EQ(custom.families(), QStringList({QStringLiteral("Fira Sans")}));
    EXPECT_EQ(custom.weight(), QFont::ExtraBold);
    EXPECT_EQ(custom.pixelSize(), 10);

    // The serif design is asked for by its generic name, leaving the actual font to the system.
    EXPECT_EQ(typographyFont(TypographyVariant::bookish, TextStyle::body, std::nullopt, FontWeight::regular).families(),
        QStringList({QStringLiteral("serif")}));
}

// The tokens read the selection of the host they sit in at every call.
class TypographyTokensTest : public ::testing::Test
{
protected:
    // Goes through the two setters one after the other, so the host can pass through a state with
    // the new family and the old variant. By the time it returns, both are in place.
    void select(const TypographySelection &selection)
    {
        typography.setCustomFontFamily(selection.customFontFamily);
        typography.setVariant(selection.variant);
    }

    // A widget set in the host's typography.
    const QWidget *inHost() const { return host.content(); }

    // Works backwards from a font to its spec: it builds the font of each weight in the host's
    // present selection and returns the spec of the first that is equal. For a geometric footnote,
    // the lighter weights fail to match before regular gives AvenirNext-Regular.
    FontSpec specOf(const QFont &font, TextStyle style) const
    {
        const TypographySelection &selection = host.selection();
        for (const FontWeight weight : allWeights) {
            if (typographyFont(selection.variant, style, selection.customFontFamily, weight) == font)
                return fontSpec(selection.variant, style, selection.customFontFamily, weight);
        }
        // No weight matched, for instance because the font belongs to another style; the default
        // spec then fails the caller's check on name or size.
        return {};
    }

    test::FakeUserDefaults defaults;
    TypographyManager typography{defaults, QString()};
    // Made last and destroyed first, since it depends on the manager. Its content can be replaced
    // on a change, so the tests call inHost() again each time instead of keeping the pointer.
    TypographyKeyedHost host{typography, [](QWidget *parent) { return new QWidget(parent); }};
};

TEST_F(TypographyTokensTest, resolveThroughTheSelectionOfTheirHost)
{
    select({TypographyVariant::geometric, std::nullopt});
    EXPECT_EQ(specOf(appFootnote(inHost()), TextStyle::footnote).name, QStringLiteral("AvenirNext-Regular"));
    EXPECT_EQ(specOf(appFootnote(inHost()), TextStyle::footnote).size, 10);
    EXPECT_EQ(specOf(appTitle2Semibold(inHost()), TextStyle::title2).name, QStringLiteral("AvenirNext-DemiBold"));
    EXPECT_EQ(appTitle2Semibold(inHost()).pixelSize(), 17);

    select({TypographyVariant::classicSans, std::nullopt});
    // The headline token is semibold, a weight for which classic sans uses its bold face; the body
    // token below stays regular and gets the plain one.
    EXPECT_EQ(specOf(appHeadline(inHost()), TextStyle::headline).name, QStringLiteral("HelveticaNeue-Bold"));
    EXPECT_EQ(appHeadline(inHost()).pixelSize(), 13);
    EXPECT_EQ(specOf(appBody(inHost()), TextStyle::body).name, QStringLiteral("HelveticaNeue"));

    // Heading levels are compared with other tokens instead of fixed fonts, so the rule is checked
    // both for a variant without named faces and for one with them.
    for (const auto &selection :
        {TypographySelection{}, TypographySelection{TypographyVariant::dyslexic, std::nullopt}}) {
        select(selection);
        EXPECT_EQ(appHeading(inHost(), 1), appLargeTitleBold(inHost()));
        EXPECT_EQ(appHeading(inHost(), 2), appFont(inHost(), TextStyle::title, FontWeight::bold));
        EXPECT_EQ(appHeading(inHost(), 3), appTitle2Bold(inHost()));
        // A level below the first is accepted and gets the same font as level 3.
        EXPECT_EQ(appHeading(inHost(), 0), appTitle2Bold(inHost()));
    }
}

// Text is sized in logical pixels like the layout around it, so no screen
// makes it larger than its lengths: body text is 13 pixels in every
// typography, at any dots per inch, and lengths that follow the text size stay
// as they are.
TEST_F(TypographyTokensTest, bodyTextIsThirteenLogicalPixelsAtAnyDotsPerInch)
{
    // An image stands in for a screen because its resolution can be set freely. It is stored in
    // whole dots per metre: 96 dots per inch is 3779.5, rounded to 3780, which reads back as 96.
    const auto deviceAt = [](int dotsPerInch) {
        QImage device(1, 1, QImage::Format_ARGB32);
        device.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
        device.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
        return device;
    };
    const QImage standard = deviceAt(96);
    for (const TypographyVariant variant : {TypographyVariant::system, TypographyVariant::rounded,
             TypographyVariant::bookish, TypographyVariant::geometric, TypographyVariant::classicSans,
             TypographyVariant::readingSerif, TypographyVariant::dyslexic, TypographyVariant::custom}) {
        // The family is given to every variant, but custom is the one that draws with it.
        select({variant, QStringLiteral("DejaVu Serif")});
        const QFont body = appBody(inHost());
        EXPECT_EQ(body.pixelSize(), 13) << json::rawValue(variant).data();
        for (const int dotsPerInch : {72, 96, 144, 192}) {
            const QImage device = deviceAt(dotsPerInch);
            // Confirms that the rounding to dots per metre did not shift the resolution; otherwise
            // the checks below would be about another screen.
            ASSERT_EQ(device.logicalDpiY(), dotsPerInch);
            // Resolves the font for the given device. A size in points would grow here, 10 points
            // being 10 pixels at 72 dots per inch and 20 at 144; a size in pixels stays at 13.
            EXPECT_EQ(QFontInfo(QFont(body, &device)).pixelSize(), 13)
                << json::rawValue(variant).data() << " at " << dotsPerInch;
            // The height of a line is compared with the one at 96 dots per inch instead of a fixed
            // number, as it differs from font to font.
            EXPECT_EQ(QFontMetrics(body, &device).height(), QFontMetrics(body, &standard).height())
                << json::rawValue(variant).data() << " at " << dotsPerInch;
        }
        // Lengths tied to a text style come back as they were given, since the text they follow
        // does not grow either.
        EXPECT_EQ(scaledLength(inHost(), 680, TextStyle::body), 680) << json::rawValue(variant).data();
        EXPECT_EQ(scaledLength(inHost(), 12, TextStyle::caption), 12) << json::rawValue(variant).data();
    }
}

TEST(TypographySelection, keysTheVariantAndTheFamily)
{
    // The bar is there even without a family, so the key always has two parts: the raw value of
    // the variant, then the family or nothing.
    EXPECT_EQ(TypographySelection{}.key(), QStringLiteral("system|"));
    EXPECT_EQ((TypographySelection{TypographyVariant::classicSans, QStringLiteral("Fira Sans")}.key()),
        QStringLiteral("classicSans|Fira Sans"));
}

} // namespace
} // namespace quorell
