/*
 * Turns each upload failure into the text shown for it.
 */
#include "api/assets/AssetUploadError.h"

namespace quorell {

QString AssetUploadError::message() const
{
    switch (errorCase()) {
    case Case::fileChanged:
        return QStringLiteral("The file changed while it was uploading. Choose it again.");
    case Case::unusableSession:
        return QStringLiteral("The server offered an upload that doesn\u2019t fit this file. Try again.");
    }
    // Reached only by a value outside the enum, which gets an empty message.
    return {};
}

} // namespace quorell
