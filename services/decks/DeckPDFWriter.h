#pragma once

#include "models/assets/Deck.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A deck as a PDF document in memory: one 960 × 540 point page per slide,
// and further pages for a slide whose text does not fit even at 12 points
// (that text goes on where it stopped, at the same place and size). The
// document's information holds the title. Pure and safe on any thread (it
// needs the application's fonts); it touches no file or network.
namespace DeckPDFWriter {

// The document's bytes; nothing only when the PDF can't be begun. A picture
// missing from images, or one that does not decode, is left out and the
// rest of its slide kept. A deck without slides gives one blank page: Qt's
// PDF engine always writes a first page, and readers refuse a document
// without pages.
std::optional<QByteArray> pdf(const Deck &deck, const QString &title, const DeckImages &images);

} // namespace DeckPDFWriter

} // namespace quorell
