#pragma once

#include "models/assets/Deck.h"
#include "services/decks/DeckPDFTextLayout.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <memory>

namespace quorell {

// The PDF page: 960 × 540 points (16:9). Rectangles of a slide are given in
// the page's own terms, origin at the bottom-left corner and y up.
inline constexpr double kDeckPDFPageWidth = 960;
inline constexpr double kDeckPDFPageHeight = 540;

// One piece of text to place on a page of a slide.
struct DeckPDFTextBlock
{
    QString string{};
    // None for a fresh block; on a continuation, the lines set for the
    // block's first page, so the size fitted there carries over.
    std::shared_ptr<const DeckPDFTextLayout> framesetter{};
    // Where this page starts in string, in UTF-16 units.
    qsizetype location = 0;
    DeckPDFTextStyle style{};
    QRectF rect{};
    // The text ends on the bottom edge of rect instead of starting at its top.
    bool anchorBottom = false;
};

// The blocks of a slide in drawing order; a subtitle or caption only when
// the slide has one, an image slide's title only when it has one.
QList<DeckPDFTextBlock> deckPDFTextBlocks(const Deck::Slide &slide);

// One paragraph per item: "•", a tab, and the item with each of its line
// breaks made U+2028, so a break starts a line, not a bullet. Joined by line
// feeds; empty for no items.
QString deckPDFBulletText(const QStringList &items);

} // namespace quorell
