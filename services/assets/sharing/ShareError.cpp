/*
 * Gives each ShareError kind its sentence; failureText() also uses the one for unexpectedResponse
 * when an error is no ShareError.
 */
#include "services/assets/sharing/ShareError.h"

namespace quorell {

QString ShareError::message() const
{
    switch (kind()) {
    case Kind::fileChanged:
        return QStringLiteral("A file changed since you opened this. Close and share again.");
    case Kind::unexpectedResponse:
        break;
    }
    return QStringLiteral("Couldn't make the link. Check your connection and try again.");
}

} // namespace quorell
