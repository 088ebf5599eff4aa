/*
 * Gives the text of each slide kind as blocks with fixed rectangles on the 960 by 540 page; it
 * measures nothing and draws nothing. A block's role decides its weight, colour and bullets, while
 * size, centring and anchoring are set per slide kind. Pictures get no block. As y goes up, a
 * rectangle's top edge is its y plus its height.
 */
#include "services/decks/DeckPDFTextBlocks.h"

#include "base/text/Whitespace.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

// The deck colours, generic RGB.
const QColor &deckPDFPrimaryText()
{
    static const QColor colour = QColor::fromRgbF(0.12f, 0.11f, 0.10f);
    return colour;
}

const QColor &deckPDFSecondaryText()
{
    static const QColor colour = QColor::fromRgbF(0.36f, 0.35f, 0.31f);
    return colour;
}

enum class DeckPDFRole { title, subtitle, body, caption };

DeckPDFTextBlock deckPDFBlock(QString string, double size, DeckPDFRole role, bool center, QRectF rect,
    bool anchorBottom)
{
    DeckPDFTextBlock block;
    block.string = std::move(string);
    block.style.size = size;
    block.style.bold = role == DeckPDFRole::title;
    block.style.colour =
        role == DeckPDFRole::subtitle || role == DeckPDFRole::caption ? deckPDFSecondaryText() : deckPDFPrimaryText();
    block.style.center = center;
    block.style.bulleted = role == DeckPDFRole::body;
    block.rect = rect;
    block.anchorBottom = anchorBottom;
    return block;
}

// The title of the content, two-column and image slides.
DeckPDFTextBlock deckPDFHeading(const QString &title)
{
    // Takes y 410 to 500 and ends on 410, so a one-line title stays 20 points above content whose
    // top is 50 + 340 = 390.
    return deckPDFBlock(title, 38, DeckPDFRole::title, false, QRectF(60, 410, 840, 90), true);
}

} // namespace

QString deckPDFBulletText(const QStringList &items)
{
    QStringList paragraphs;
    paragraphs.reserve(items.size());
    for (const QString &item : items) {
        QString line = item;
        for (QChar &c : line) {
            // deckPDFParagraphEnd doesn't stop at U+2028, so the item stays one paragraph and its
            // later lines get the hanging indent.
            if (text::isLineBreak(c.unicode()))
                c = QChar::LineSeparator;
        }
        // The tab meets the stop that a bulleted style sets at 1.1 times the text size.
        paragraphs.append(QStringLiteral("\u2022\t") + line);
    }
    return paragraphs.join(u'\n');
}

QList<DeckPDFTextBlock> deckPDFTextBlocks(const Deck::Slide &slide)
{
    using R = DeckPDFRole;
    QList<DeckPDFTextBlock> blocks;
    if (const auto *s = std::get_if<Deck::Title>(&slide)) {
        // The title ends on y 230 and the subtitle starts at 105 + 110 = 215, so the pair stays 15
        // points apart whether the title is short or fills its box.
        blocks.append(deckPDFBlock(s->title, 54, R::title, true, QRectF(60, 230, 840, 160), true));
        if (s->subtitle)
            blocks.append(deckPDFBlock(*s->subtitle, 24, R::subtitle, true, QRectF(60, 105, 840, 110), false));
    } else if (const auto *s = std::get_if<Deck::Section>(&slide)) {
        blocks.append(deckPDFBlock(s->title, 54, R::title, false, QRectF(60, 200, 840, 220), true));
        if (s->subtitle)
            blocks.append(deckPDFBlock(*s->subtitle, 24, R::subtitle, false, QRectF(60, 70, 840, 110), false));
    } else if (const auto *s = std::get_if<Deck::TitleAndContent>(&slide)) {
        blocks.append(deckPDFHeading(s->title));
        blocks.append(deckPDFBlock(deckPDFBulletText(s->bullets), 26, R::body, false, QRectF(60, 50, 840, 340), false));
    } else if (const auto *s = std::get_if<Deck::TwoColumns>(&slide)) {
        blocks.append(deckPDFHeading(s->title));
        // The columns span x 60 to 460 and 500 to 900: a gutter of 40 and margins of 60.
        blocks.append(deckPDFBlock(deckPDFBulletText(s->left), 24, R::body, false, QRectF(60, 50, 400, 340), false));
        blocks.append(deckPDFBlock(deckPDFBulletText(s->right), 24, R::body, false, QRectF(500, 50, 400, 340), false));
    } else if (const auto *s = std::get_if<Deck::Image>(&slide)) {
        if (s->title)
            blocks.append(deckPDFHeading(*s->title));
        if (s->caption)
            blocks.append(deckPDFBlock(*s->caption, 18, R::caption, true, QRectF(60, 60, 840, 40), false));
    }
    return blocks;
}

} // namespace quorell
