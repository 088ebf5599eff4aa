/*
 * Gives each failure case its message text and its error category, in two switches that have to be
 * extended together.
 */
#include "services/ombry/OmbryAccountSwitchError.h"

#include "base/error/ErrorCategory.h"

namespace quorell {

QString OmbryAccountSwitchError::message() const
{
    // There is no default label, so a compiler that warns about enum switches can point out a new
    // case that is missing here.
    switch (code()) {
    case Code::accountGone:
        return QStringLiteral("That AI connection no longer exists.");
    case Code::noModel:
        return QStringLiteral("No model could be chosen for that AI connection.");
    case Code::superseded:
        return QStringLiteral("The account changed before Ombry was moved.");
    }
    return {};
}

ErrorCategory OmbryAccountSwitchError::category() const
{
    switch (code()) {
    case Code::accountGone:
        return ErrorCategory::notFound;
    case Code::noModel:
        return ErrorCategory::invalidConfiguration;
    case Code::superseded:
        return ErrorCategory::unknown;
    }
    return ErrorCategory::unknown;
}

} // namespace quorell
