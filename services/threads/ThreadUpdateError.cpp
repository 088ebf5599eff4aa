/*
 * Gives each thread update error code the text for the user.
 */
#include "services/threads/ThreadUpdateError.h"

namespace quorell {

QString ThreadUpdateError::message() const
{
    switch (code()) {
    case Code::deletedMeanwhile:
        return QStringLiteral("This conversation was deleted.");
    }
    // Reached only by a value outside the enum; every path must return a text.
    return QStringLiteral("This conversation was deleted.");
}

} // namespace quorell
