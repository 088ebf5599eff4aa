#pragma once

#include <QtCore/QByteArray>

// The parts of every deck's package that never change, each made once.
namespace quorell::DeckPPTXFixedParts {

// Slide layouts, one per slide kind in the order of Deck::Slide.
inline constexpr int layoutCount = 5;

// "_rels/.rels": the presentation and the document properties.
const QByteArray &rootRelationships();
// "ppt/slideMasters/slideMaster1.xml" and its relationships.
const QByteArray &master();
const QByteArray &masterRelationships();
// "ppt/theme/theme1.xml".
const QByteArray &theme();
// "ppt/slideLayouts/slideLayout<n>.xml" for n from 1 to layoutCount, and
// the relationships every layout has.
const QByteArray &layout(int n);
const QByteArray &layoutRelationships();

} // namespace quorell::DeckPPTXFixedParts
