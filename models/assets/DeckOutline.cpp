/*
 * Renders slides as a numbered plain-text outline. plainTextOutline numbers the blocks and has
 * deckOutlineText turn each slide into text by its layout, using two separators: a dot for parts
 * on one line and an indented line break for bullets. It takes the slide list directly, so no Deck
 * is needed.
 */
#include "models/assets/Deck.h"

#include "base/error/AreaError.h"

namespace quorell {

namespace {

const QString deckOutlineDot = QStringLiteral(" \u00B7 ");
// Starts with the line break, so joining with it puts each bullet on its own line. The three
// spaces match the width of "1. "; from slide 10 on, the number is one character wider.
const QString deckOutlineIndent = QStringLiteral("\n   ");

void appendDeckOutlineBullets(QStringList &parts, const QStringList &bullets)
{
    for (const QString &bullet : bullets)
        parts.append(QStringLiteral("\u2022 ") + bullet);
}

QString deckOutlineTitled(const QString &title, const std::optional<QString> &subtitle)
{
    // Only an absent subtitle drops the dot; one that is present but empty keeps it.
    return subtitle ? title + deckOutlineDot + *subtitle : title;
}

QString deckOutlineText(const Deck::Slide &slide)
{
    return std::visit(Overloaded{
                          [](const Deck::Title &s) { return deckOutlineTitled(s.title, s.subtitle); },
                          [](const Deck::Section &s) { return deckOutlineTitled(s.title, s.subtitle); },
                          [](const Deck::TitleAndContent &s) {
                              QStringList parts{s.title};
                              appendDeckOutlineBullets(parts, s.bullets);
                              // Slide 2 titled "Plan" with bullets a and b becomes "2. Plan"
                              // followed by two indented bullet lines. Without bullets only the
                              // title is left.
                              return parts.join(deckOutlineIndent);
                          },
                          [](const Deck::TwoColumns &s) {
                              QStringList parts{s.title};
                              appendDeckOutlineBullets(parts, s.left);
                              // The right column follows the left with nothing to mark where it
                              // starts.
                              appendDeckOutlineBullets(parts, s.right);
                              return parts.join(deckOutlineIndent);
                          },
                          [](const Deck::Image &s) {
                              QStringList parts;
                              if (s.title)
                                  parts.append(*s.title);
                              if (s.caption)
                                  parts.append(*s.caption);
                              // The picture itself never goes into text.
                              parts.append(QStringLiteral("(picture not included)"));
                              // The marker is always there, so the text is never empty: a caption
                              // "Q3" without a title gives "Q3 · (picture not included)".
                              return parts.join(deckOutlineDot);
                          },
                      },
        slide);
}

} // namespace

QString Deck::plainTextOutline(const QList<Slide> &slides)
{
    QStringList blocks;
    blocks.reserve(slides.size());
    for (qsizetype i = 0; i < slides.size(); ++i)
        blocks.append(QString::number(i + 1) + QStringLiteral(". ") + deckOutlineText(slides.at(i)));
    // Joins without a trailing line break, and an empty list gives an empty string.
    return blocks.join(QLatin1Char('\n'));
}

} // namespace quorell
