/*
 * Turns a digest into a list of two-digit strings, so the byte 0x0a gives "0a".
 */
#include "models/timeline/HexDigest.h"

#include <QtCore/QByteArray>

namespace quorell {

QStringList hexByteStrings(const QByteArray &digest)
{
    QStringList result;
    result.reserve(digest.size());
    // The cast to uchar keeps bytes from 0x80 up from counting as negative where char is signed.
    for (const char byte : digest)
        result.append(QStringLiteral("%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0')));
    return result;
}

} // namespace quorell
