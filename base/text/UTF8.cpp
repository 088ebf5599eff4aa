#include "base/text/UTF8.h"

#include <QtCore/QStringDecoder>

namespace quorell::text {

std::optional<QString> strictUtf8(QByteArrayView bytes, InitialBom bom)
{
    QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless;
    // Qt drops a leading byte-order mark unless told to convert it.
    if (bom == InitialBom::kept)
        flags |= QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder decoder(QStringDecoder::Utf8, flags);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace quorell::text
