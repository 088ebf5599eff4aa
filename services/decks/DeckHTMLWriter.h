#pragma once

#include "models/assets/Deck.h"
#include "services/decks/DeckHTMLTemplate.h"

#include <QtCore/QString>

namespace quorell {

// A deck as one self-contained web page: one section per slide, pictures
// inlined as PNG data addresses, styled by a template. Pure and safe on any
// thread; it touches no file or network.
namespace DeckHTMLWriter {

// The whole page. Every piece of deck text and the title are escaped; a
// picture missing from images leaves its img element with an empty source.
// The title goes in before the slides, so a "{{title}}" typed on a slide
// stays as typed. It can't fail.
QString html(const Deck &deck, const QString &title, const DeckImages &images, DeckHTMLTemplate style);

// text with every "&", "<", ">", double quote and "'" written as an
// entity, whatever follows it (a combining mark included).
QString htmlEscaped(QStringView text);

} // namespace DeckHTMLWriter

} // namespace quorell
