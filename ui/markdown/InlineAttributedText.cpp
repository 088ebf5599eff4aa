#include "ui/markdown/InlineAttributedText.h"

#include "ui/design/FontPixelSize.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/design/TypographyVariant.h"
#include "ui/markdown/InlineAttributedTextColors.h"
#include "ui/markdown/InlineMarkdownParser.h"
#include "ui/markdown/PreparedInline.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextCharFormat>

namespace quorell {

namespace inlineattributedtext {
namespace {

// Superscript and subscript move by these lengths, in the points the design
// measures in.
constexpr qreal superscriptRise = 5;
constexpr qreal subscriptDrop = 3;

// A face without its size, weight or slant, so that emphasis around it and
// the size of its surroundings still show.
void setFamilies(QTextCharFormat &format, const QFont &font)
{
    if (!font.families().isEmpty())
        format.setFontFamilies(font.families());
}

void setMonospaced(QTextCharFormat &format)
{
    setFamilies(format, QFontDatabase::systemFont(QFontDatabase::FixedFont));
    format.setFontFixedPitch(true);
    format.setFontStyleHint(QFont::Monospace);
}

QTextCharFormat spanFormat(const InlineSpan &span)
{
    QTextCharFormat format;
    switch (span.kind) {
    case InlineSpan::Kind::emphasis:
        format.setFontItalic(true);
        break;
    case InlineSpan::Kind::strong:
        format.setFontWeight(QFont::Bold);
        break;
    case InlineSpan::Kind::code:
        setMonospaced(format);
        break;
    case InlineSpan::Kind::link:
        format.setAnchor(true);
        format.setAnchorHref(span.href);
        break;
    }
    return format;
}

// The caption face and size, moved off the baseline by offset points (up
// when positive). Qt moves by a share of the text's own height.
QTextCharFormat shiftedCaptionFormat(const QWidget *context, qreal offset)
{
    const QFont caption = appCaption(context);
    QTextCharFormat format;
    setFamilies(format, caption);
    setFontPixelSize(format, fontPixelSize(caption));
    format.setBaselineOffset(offset * 100 / QFontMetricsF(caption).height());
    return format;
}

QTextCharFormat keyboardFormat()
{
    QTextCharFormat format;
    setMonospaced(format);
    setFontPixelSize(format, baseSize(TextStyle::body));
    setStoneForeground(format, StoneColor::text);
    return format;
}

QTextCharFormat underlineFormat()
{
    QTextCharFormat format;
    format.setFontUnderline(true);
    return format;
}

QTextCharFormat strikeFormat()
{
    QTextCharFormat format;
    format.setFontStrikeOut(true);
    return format;
}

QTextCharFormat tokenFormat()
{
    QTextCharFormat format;
    setStoneForeground(format, StoneColor::textTertiary);
    return format;
}

} // namespace
} // namespace inlineattributedtext

AttributedText inlineAttributedText(const QString &source, const QWidget *context)
{
    using namespace inlineattributedtext;
    const PreparedInline prepared = prepareInline(source);
    const InlineMarkdown parsed = parseInlineMarkdown(prepared.markdown);
    AttributedText styled{.text = parsed.text, .formats = {}};
    for (const InlineSpan &span : parsed.spans) {
        if (span.end > span.start)
            styled.formats.append({.start = static_cast<int>(span.start),
                .length = static_cast<int>(span.end - span.start),
                .format = spanFormat(span)});
    }
    removeDisallowedLinks(styled);

    // Ranges of plainText land on the characters the parser made of them,
    // however much syntax stood before: through the markdown the preparation
    // wrote, then through what the parser kept of it.
    const auto parsedPosition = [&](qsizetype plainPosition) {
        return parsed.textOffsets.at(prepared.markdownOffsets.at(plainPosition));
    };
    const auto apply = [&](const QList<InlineRange> &ranges, const QTextCharFormat &format) {
        for (const InlineRange &range : ranges) {
            const qsizetype start = parsedPosition(range.start);
            const qsizetype end = parsedPosition(range.end);
            if (end > start)
                styled.formats.append(
                    {.start = static_cast<int>(start), .length = static_cast<int>(end - start), .format = format});
        }
    };
    apply(prepared.underlinedRanges, underlineFormat());
    apply(prepared.struckRanges, strikeFormat());
    apply(prepared.superscriptRanges, shiftedCaptionFormat(context, superscriptRise));
    apply(prepared.subscriptRanges, shiftedCaptionFormat(context, -subscriptDrop));
    apply(prepared.keyboardRanges, keyboardFormat());
    apply(prepared.specialTokenRanges, tokenFormat());
    return styled;
}

} // namespace quorell
