#include "viewmodels/assets/AssetFileDocument.h"

namespace quorell {

QString AssetFilePresentationError::message() const
{
    switch (kind()) {
    case Kind::noFiles:
        return QStringLiteral("This asset has no downloadable files.");
    case Kind::emptyFile:
        return QStringLiteral("The downloaded file was empty.");
    case Kind::importUnsupported:
        return QStringLiteral("Asset files can only be exported.");
    }
    return {};
}

void AssetFileDocument::write(const QString &destination) const
{
    Q_UNUSED(destination);
}

} // namespace quorell
