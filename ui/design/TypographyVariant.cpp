/*
 * Turns a typography variant, text style, weight and optional custom family into a QFont in two
 * steps. fontSpec first decides on a system design, a named face or a family, as plain data that
 * can be compared. fontFromSpec then applies that to a copy of the application font. A face
 * carries its weight in its name, which faceParts reads back; the other sources carry it in the
 * spec and go through qtWeight.
 */
#include "ui/design/TypographyVariant.h"

#include "ui/design/FontPixelSize.h"

#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>

namespace quorell {

namespace {

// Chooses between the two faces of the variants that have just a regular and a bold one; medium
// counts as regular.
bool isBoldGroup(FontWeight weight)
{
    return weight == FontWeight::semibold || weight == FontWeight::bold || weight == FontWeight::heavy
        || weight == FontWeight::black;
}

// Nine weights share six faces: the three lightest take UltraLight, and heavy and black both take
// Heavy. A style suffix used here must also be listed in faceParts, or the font gets normal
// weight; "Regular" relies on exactly that.
QString geometricFace(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight:
    case FontWeight::thin:
    case FontWeight::light:
        return QStringLiteral("AvenirNext-UltraLight");
    case FontWeight::medium:
        return QStringLiteral("AvenirNext-Medium");
    case FontWeight::semibold:
        return QStringLiteral("AvenirNext-DemiBold");
    case FontWeight::bold:
        return QStringLiteral("AvenirNext-Bold");
    case FontWeight::heavy:
    case FontWeight::black:
        return QStringLiteral("AvenirNext-Heavy");
    case FontWeight::regular:
        break;
    }
    return QStringLiteral("AvenirNext-Regular");
}

// Everything from semibold up shares the Bold face. Regular is the bare family name without a
// dash, which faceParts reads as normal weight.
QString classicSansFace(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight:
        return QStringLiteral("HelveticaNeue-UltraLight");
    case FontWeight::thin:
        return QStringLiteral("HelveticaNeue-Thin");
    case FontWeight::light:
        return QStringLiteral("HelveticaNeue-Light");
    case FontWeight::medium:
        return QStringLiteral("HelveticaNeue-Medium");
    case FontWeight::semibold:
    case FontWeight::bold:
    case FontWeight::heavy:
    case FontWeight::black:
        return QStringLiteral("HelveticaNeue-Bold");
    case FontWeight::regular:
        break;
    }
    return QStringLiteral("HelveticaNeue");
}

QFont::Weight qtWeight(FontWeight weight)
{
    // Indexed by the enum's value, so the order must match FontWeight: regular is 3 and gives
    // QFont::Normal. A weight added to the enum needs an entry at the same position, or the index
    // runs past the end or picks a neighbour.
    static constexpr QFont::Weight weights[] = {QFont::Thin, QFont::ExtraLight, QFont::Light, QFont::Normal,
        QFont::Medium, QFont::DemiBold, QFont::Bold, QFont::ExtraBold, QFont::Black};
    return weights[int(weight)];
}

// A face name is "<family>-<style>" or the family alone; fontconfig knows the
// family by its spaced name and the face by its weight.
struct FaceParts
{
    QString family;
    QFont::Weight weight;
};

// Splits at the first dash: "AvenirNext-DemiBold" gives the family "Avenir Next" and
// QFont::DemiBold. "Georgia" has no dash and stays whole at normal weight. A family missing from
// the table, such as "OpenDyslexicThree", is kept as written.
FaceParts faceParts(const QString &face)
{
    static const std::pair<QLatin1StringView, QLatin1StringView> spacedFamilies[] = {
        {QLatin1StringView("AvenirNext"), QLatin1StringView("Avenir Next")},
        {QLatin1StringView("HelveticaNeue"), QLatin1StringView("Helvetica Neue")},
    };
    static const std::pair<QLatin1StringView, QFont::Weight> styles[] = {
        {QLatin1StringView("UltraLight"), QFont::ExtraLight},
        {QLatin1StringView("Thin"), QFont::Thin},
        {QLatin1StringView("Light"), QFont::Light},
        {QLatin1StringView("Medium"), QFont::Medium},
        {QLatin1StringView("DemiBold"), QFont::DemiBold},
        {QLatin1StringView("Bold"), QFont::Bold},
        {QLatin1StringView("Heavy"), QFont::ExtraBold},
    };
    const qsizetype dash = face.indexOf(QLatin1Char('-'));
    FaceParts parts{dash < 0 ? face : face.left(dash), QFont::Normal};
    for (const auto &[compact, spaced] : spacedFamilies) {
        if (parts.family == compact)
            parts.family = spaced;
    }
    const QStringView style = dash < 0 ? QStringView() : QStringView(face).sliced(dash + 1);
    // The whole style is compared, so "UltraLight" does not also match "Light".
    for (const auto &[name, weight] : styles) {
        if (style == name)
            parts.weight = weight;
    }
    return parts;
}

} // namespace

qreal baseSize(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    // Headline and body have the same size; the headline token differs from the body one by its
    // semibold weight.
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::callout:
        return 12;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        break;
    }
    return 10;
}

FontSpec fontSpec(TypographyVariant variant, TextStyle style, const std::optional<QString> &customFamily,
    FontWeight weight)
{
    const auto spec = [&](FontSpec::Source source, QString name, FontDesign design, std::optional<FontWeight> applied) {
        return FontSpec{.source = source,
            .name = std::move(name),
            .design = design,
            .relativeTo = style,
            .size = baseSize(style),
            .weight = applied};
    };
    // The requested weight is kept in the spec, since a system font has no face name to carry it.
    const auto system = [&](FontDesign design) { return spec(FontSpec::Source::system, QString(), design, weight); };
    // No weight is passed on, because fontFromSpec would let it override the face's own. Geometric
    // in light names the UltraLight face, read back as QFont::ExtraLight; a weight in the spec
    // would turn that into QFont::Light.
    const auto face = [&](QString name) {
        return spec(FontSpec::Source::face, std::move(name), FontDesign::standard, std::nullopt);
    };
    switch (variant) {
    case TypographyVariant::system:
        break;
    case TypographyVariant::rounded:
        return system(FontDesign::rounded);
    case TypographyVariant::bookish:
        return system(FontDesign::serif);
    case TypographyVariant::geometric:
        return face(geometricFace(weight));
    case TypographyVariant::classicSans:
        return face(classicSansFace(weight));
    case TypographyVariant::readingSerif:
        return face(isBoldGroup(weight) ? QStringLiteral("Georgia-Bold") : QStringLiteral("Georgia"));
    case TypographyVariant::dyslexic:
        return face(isBoldGroup(weight) ? QStringLiteral("OpenDyslexicThree-Bold")
                                        : QStringLiteral("OpenDyslexicThree-Regular"));
    case TypographyVariant::custom:
        // A custom variant without a usable family leaves the switch and ends at the standard
        // system font, still in the requested weight.
        if (customFamily && !customFamily->isEmpty()) {
            return spec(FontSpec::Source::family, *customFamily, FontDesign::standard, weight);
        }
        break;
    }
    return system(FontDesign::standard);
}

QFont fontFromSpec(const FontSpec &spec)
{
    // Starting from the application font keeps its family for the standard and rounded designs,
    // which set none below.
    QFont font = QGuiApplication::font();
    switch (spec.source) {
    case FontSpec::Source::system:
        if (spec.design == FontDesign::serif) {
            font.setFamilies({QStringLiteral("serif")});
            font.setStyleHint(QFont::Serif);
        }
        break;
    case FontSpec::Source::face: {
        // The face's own name first, for a font database that knows it.
        const FaceParts parts = faceParts(spec.name);
        // Qt tries the families in order, so the spaced family name serves where the face name is
        // unknown. The weight set next then selects the face within that family.
        font.setFamilies({spec.name, parts.family});
        font.setWeight(parts.weight);
        break;
    }
    case FontSpec::Source::family:
        font.setFamilies({spec.name});
        break;
    }
    // Holds for system and family specs; a face leaves it empty and keeps the weight set above.
    if (spec.weight)
        font.setWeight(qtWeight(*spec.weight));
    setFontPixelSize(font, spec.size);
    return font;
}

QFont typographyFont(TypographyVariant variant, TextStyle style, const std::optional<QString> &customFamily,
    FontWeight weight)
{
    return fontFromSpec(fontSpec(variant, style, customFamily, weight));
}

} // namespace quorell
