/*
 * Gives each kind of AssetDownloadError the sentence shown to the user, and an empty string for a
 * value outside the enum.
 */
#include "api/client/downloads/AssetDownloadError.h"

namespace quorell {

QString AssetDownloadError::message() const
{
    switch (kind()) {
    case Kind::incomplete:
        return QStringLiteral("The file didn't download completely. Try again.");
    case Kind::notEnoughSpace:
        return QStringLiteral("There isn't enough free space on this device for this file.");
    }
    return {};
}

} // namespace quorell
