/*
 * Gives the text for a blank invitation address, and the same text should the code match no case.
 */
#include "services/wyrles/WyrleCollaborationError.h"

namespace quorell {

QString WyrleCollaborationError::message() const
{
    switch (code()) {
    case Code::emptyEmailAddress:
        return QStringLiteral("Enter an email address.");
    }
    return QStringLiteral("Enter an email address.");
}

} // namespace quorell
