#pragma once

#include "models/assets/Deck.h"

#include <QtCore/QByteArray>

#include <optional>

namespace quorell {

// The picture of an image slide as every deck writer takes it: the first
// image of an image file, decoded whole at full resolution and turned
// upright by its stored orientation, re-encoded as PNG, with the size of the
// upright picture. Nothing when the bytes are no image that can be read
// within the decoding bounds, or the PNG can't be written. Safe on any
// thread.
std::optional<DeckImage> preparedDeckImage(const QByteArray &imageData);

} // namespace quorell
