#pragma once

#include "models/assets/Deck.h"
#include "services/decks/ZipArchiveWriter.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// A deck as the parts of a PowerPoint package (Office Open XML,
// PresentationML, transitional) for ZipArchiveWriter::archive: one master,
// one theme and five layouts, one per slide kind; each slide on its kind's
// layout with its text in that layout's placeholders, so it stays editable;
// each picture stored once as PNG. Pure and safe on any thread; it touches
// no file or network.
namespace DeckPPTXWriter {

// The package parts in the order they are archived. The title goes only
// into the document properties. A picture missing from images is left out
// with its relationship. It can't fail.
QList<ZipArchiveWriter::Entry> entries(const Deck &deck, const QString &title, const DeckImages &images);

} // namespace DeckPPTXWriter

} // namespace quorell
