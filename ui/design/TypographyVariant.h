#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QString>

#include <array>
#include <optional>

class QFont;

namespace quorell {

// The text styles fonts are relative to; a face scales with its style.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2
};

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The typefaces the person picks from.
enum class TypographyVariant { system, rounded, bookish, geometric, classicSans, readingSerif, dyslexic, custom };

constexpr auto rawValues(TypographyVariant)
{
    return std::to_array<json::RawValue<TypographyVariant>>({
        {TypographyVariant::system, "system"},
        {TypographyVariant::rounded, "rounded"},
        {TypographyVariant::bookish, "bookish"},
        {TypographyVariant::geometric, "geometric"},
        {TypographyVariant::classicSans, "classicSans"},
        {TypographyVariant::readingSerif, "readingSerif"},
        {TypographyVariant::dyslexic, "dyslexic"},
        {TypographyVariant::custom, "custom"},
    });
}

enum class FontDesign { standard, rounded, serif };

// What a variant asks of the font system, before any font is looked up.
struct FontSpec
{
    enum class Source {
        system, // the system font in `design`
        face,   // the face called `name`; its weight is in the name
        family, // the family called `name`
    };

    Source source = Source::system;
    QString name;
    FontDesign design = FontDesign::standard;
    TextStyle relativeTo = TextStyle::body;
    // In logical pixels, as baseSize gives it.
    qreal size = 13;
    // Applied on top; none for a face, whose name carries it.
    std::optional<FontWeight> weight;

    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// The style's size at the default text size, in logical pixels (the
// design's points).
qreal baseSize(TextStyle style);

// The face, family or system font a variant gives a style and weight; the
// custom family counts for `custom` only and falls back to `system` when
// absent or empty. Never fails; a face is named without asking whether it is
// installed.
FontSpec fontSpec(TypographyVariant variant, TextStyle style, const std::optional<QString> &customFamily,
    FontWeight weight);

// The font of a text style, sized in logical pixels (FontPixelSize.h). The desktop
// has no rounded system design: `rounded` is the system font; `serif` is the
// "serif" family.
QFont fontFromSpec(const FontSpec &spec);

// The font a variant gives a style and weight: for the styles and weights
// the tokens of Typography.h leave out.
QFont typographyFont(TypographyVariant variant, TextStyle style, const std::optional<QString> &customFamily,
    FontWeight weight);

} // namespace quorell
