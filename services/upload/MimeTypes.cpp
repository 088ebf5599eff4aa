/*
 * Turns a bare file extension into a MIME type by lower-casing it and scanning a fixed table, with
 * a generic binary type when no row matches.
 */
#include "services/upload/MimeTypes.h"

#include <QtCore/QLatin1StringView>

#include <array>
#include <utility>

namespace quorell {

QString mimeTypeForFileExtension(const QString &extension)
{
    // Keys must be lower case, because the input is lowered before it is compared. The size has to
    // follow the rows: one row too many does not compile, while one too few leaves an empty pair
    // at the end that would match an empty extension and return an empty type.
    static constexpr std::array<std::pair<QLatin1StringView, QLatin1StringView>, 17> kTypes{{
        {QLatin1StringView("png"), QLatin1StringView("image/png")},
        {QLatin1StringView("jpg"), QLatin1StringView("image/jpeg")},
        {QLatin1StringView("jpeg"), QLatin1StringView("image/jpeg")},
        {QLatin1StringView("gif"), QLatin1StringView("image/gif")},
        {QLatin1StringView("webp"), QLatin1StringView("image/webp")},
        {QLatin1StringView("heic"), QLatin1StringView("image/heic")},
        {QLatin1StringView("heif"), QLatin1StringView("image/heif")},
        {QLatin1StringView("pdf"), QLatin1StringView("application/pdf")},
        {QLatin1StringView("txt"), QLatin1StringView("text/plain")},
        {QLatin1StringView("md"), QLatin1StringView("text/markdown")},
        {QLatin1StringView("json"), QLatin1StringView("application/json")},
        {QLatin1StringView("xml"), QLatin1StringView("application/xml")},
        {QLatin1StringView("m4a"), QLatin1StringView("audio/mp4")},
        {QLatin1StringView("aac"), QLatin1StringView("audio/aac")},
        {QLatin1StringView("mp3"), QLatin1StringView("audio/mpeg")},
        {QLatin1StringView("wav"), QLatin1StringView("audio/wav")},
        {QLatin1StringView("caf"), QLatin1StringView("audio/x-caf")},
    }};
    // "JPG" becomes "jpg" and gives "image/jpeg"; ".jpg" keeps its dot, matches no row and ends at
    // the fallback.
    const QString lowered = extension.toLower();
    for (const auto &[known, mimeType] : kTypes) {
        if (lowered == known)
            return mimeType;
    }
    return QStringLiteral("application/octet-stream");
}

} // namespace quorell
