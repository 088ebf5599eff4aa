#include "services/decks/DeckImagePreparation.h"

#include "services/imaging/BoundedImageDecoding.h"

#include <limits>

namespace quorell {

std::optional<DeckImage> preparedDeckImage(const QByteArray &imageData)
{
    // No cap below the picture's own size: it is decoded whole.
    const BoundedImage decoded = decodeBoundedImage(imageData, std::numeric_limits<int>::max());
    std::optional<QByteArray> png = pngData(decoded.image);
    if (!png)
        return std::nullopt;
    return DeckImage{.png = std::move(*png), .width = decoded.image.width(), .height = decoded.image.height()};
}

} // namespace quorell
