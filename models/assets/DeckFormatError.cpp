/*
 * Picks the user's sentence by the stored case; each alternative needs its own handler, or the
 * visit does not compile.
 */
#include "models/assets/DeckFormatError.h"

#include "base/error/AreaError.h"

namespace quorell {

QString DeckFormatError::message() const
{
    return std::visit(
        Overloaded{
            [](const deckformaterror::Slide &c) {
                return QStringLiteral("Slide %1 isn't on a layout this version knows.").arg(c.position);
            },
            [](const deckformaterror::NotADeck &) { return QStringLiteral("This asset's source isn't a deck."); },
        },
        errorCase());
}

} // namespace quorell
