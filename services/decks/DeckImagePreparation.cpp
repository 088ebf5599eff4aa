#include "services/decks/DeckImagePreparation.h"

#include "services/imaging/BoundedImageDecoding.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageWriter>

#include <limits>

namespace quorell {

std::optional<DeckImage> preparedDeckImage(const QByteArray &imageData)
{
    // No cap below the picture's own size: it is decoded whole.
    const BoundedImage decoded = decodeBoundedImage(imageData, std::numeric_limits<int>::max());
    if (decoded.image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, QByteArrayLiteral("png"));
    if (!writer.write(decoded.image))
        return std::nullopt;
    buffer.close();
    return DeckImage{.png = png, .width = decoded.image.width(), .height = decoded.image.height()};
}

} // namespace quorell
