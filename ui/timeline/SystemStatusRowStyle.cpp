/*
 * Maps a status to what its row draws and says, with no state of its own. The three switches turn
 * enumerators into a symbol name, a colour role and a badge word, and the last function settles
 * the spoken hint.
 */
#include "ui/timeline/SystemStatusRowStyle.h"

namespace quorell {

QString systemStatusSymbol(SystemStatusDisplayState state)
{
    using S = SystemStatusDisplayState;
    switch (state) {
    case S::localReconnecting:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case S::localResuming:
    case S::resumedPreview:
        return QStringLiteral("arrow.clockwise.circle");
    case S::localConnectionError:
        return QStringLiteral("wifi.exclamationmark");
    case S::localDeliveryError:
    case S::localStallTimeout:
        return QStringLiteral("exclamationmark.triangle");
    case S::recoveredPreview:
        return QStringLiteral("arrow.uturn.forward.circle");
    case S::failedToReconnectPreview:
        return QStringLiteral("wifi.slash");
    case S::waitingForBackendPreview:
        return QStringLiteral("server.rack");
    }
    // Reached only by a value outside the enumerators, since each case above returns. With no
    // default label, a compiler can warn when a new state lacks a case.
    return QStringLiteral("exclamationmark.triangle");
}

StoneColor systemStatusInk(SystemStatusSemanticStatus status)
{
    switch (status) {
    case SystemStatusSemanticStatus::info:
        return StoneColor::accent;
    case SystemStatusSemanticStatus::error:
        return StoneColor::error;
    case SystemStatusSemanticStatus::warning:
    case SystemStatusSemanticStatus::preview:
        break;
    }
    return StoneColor::textTertiary;
}

QString systemStatusBadgeWord(SystemStatusSemanticStatus status)
{
    switch (status) {
    case SystemStatusSemanticStatus::info:
        return QStringLiteral("Info");
    case SystemStatusSemanticStatus::warning:
        return QStringLiteral("Warning");
    case SystemStatusSemanticStatus::error:
        return QStringLiteral("Error");
    case SystemStatusSemanticStatus::preview:
        break;
    }
    return QStringLiteral("Preview");
}

QString systemStatusAccessibilityHint(const SystemStatusCardViewModel &status, bool hasDismissHandler)
{
    // The card's own hint wins; without one, the priority picks a stock sentence.
    QString hint =
        status.accessibilityHint.value_or(status.accessibilityPriority == SystemStatusAccessibilityPriority::assertive
                ? QStringLiteral("Important local system status.")
                : QStringLiteral("Polite local system status."));
    if (!status.canDismiss || hasDismissHandler)
        return hint;
    // The form with the leading space goes first, so that "Saved. Dismiss action available. Local
    // only." becomes "Saved. Local only." with one space. The second form catches a hint that
    // starts with the sentence.
    hint.remove(QStringLiteral(" Dismiss action available."));
    hint.remove(QStringLiteral("Dismiss action available."));
    return hint.trimmed();
}

} // namespace quorell
