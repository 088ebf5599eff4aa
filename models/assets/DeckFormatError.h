#pragma once

#include "base/error/AreaError.h"

#include <variant>

namespace quorell {

namespace deckformaterror {
// The first slide, counted from 1, that fits no known layout.
struct Slide
{
    qint64 position{0};
    bool operator==(const Slide &) const = default;
};
// The source is not a deck at all.
struct NotADeck
{
    bool operator==(const NotADeck &) const = default;
};
using Case = std::variant<Slide, NotADeck>;
} // namespace deckformaterror

// Why a deck asset's source could not be read as slides, in the user's words.
class DeckFormatError final : public AreaError<deckformaterror::Case>
{
public:
    using AreaError::AreaError;

    static DeckFormatError slide(qint64 position) { return DeckFormatError(deckformaterror::Slide{position}); }
    static DeckFormatError notADeck() { return DeckFormatError(deckformaterror::NotADeck{}); }

    QString typeName() const override { return QStringLiteral("DeckFormatError"); }
    QString message() const override;

    friend bool operator==(const DeckFormatError &a, const DeckFormatError &b)
    {
        return a.errorCase() == b.errorCase();
    }
};

} // namespace quorell
