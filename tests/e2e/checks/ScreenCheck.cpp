/*
 * Turns a check into a fixed, hyphenated name for it, one for each enumerator.
 */
#include "tests/e2e/checks/ScreenCheck.h"

namespace quorell::e2e {

QString checkName(ScreenCheck check)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a check is added without a name.
    switch (check) {
    case ScreenCheck::standIns:
        return QStringLiteral("stand-ins");
    case ScreenCheck::cutText:
        return QStringLiteral("cut-text");
    case ScreenCheck::coveredControls:
        return QStringLiteral("covered-controls");
    case ScreenCheck::contrast:
        return QStringLiteral("contrast");
    case ScreenCheck::unexpectedErrors:
        return QStringLiteral("unexpected-errors");
    case ScreenCheck::failedRequests:
        return QStringLiteral("failed-requests");
    case ScreenCheck::pollingGone:
        return QStringLiteral("polling-gone");
    case ScreenCheck::controlNames:
        return QStringLiteral("control-names");
    case ScreenCheck::tabCycle:
        return QStringLiteral("tab-cycle");
    case ScreenCheck::accessibleTree:
        return QStringLiteral("accessible-tree");
    }
    // Reached only by a value that is none of the enumerators.
    return QStringLiteral("unknown");
}

} // namespace quorell::e2e
