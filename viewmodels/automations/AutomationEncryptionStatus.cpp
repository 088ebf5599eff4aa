/*
 * Turns the status text of an automation's grant into the label, dot, footer and row switches the
 * page shows. The known statuses are tested in turn and the first exact match returns; what
 * matches none falls through to the no-grant wording at the end.
 */
#include "viewmodels/automations/AutomationEncryptionStatus.h"

#include "models/tasks/AutomationGrant.h"
#include "viewmodels/automations/AutomationDateLabels.h"

namespace quorell {

AutomationEncryptionStatus automationEncryptionStatus(const AutomationInfo &info, const QTimeZone &zone,
    const QLocale &locale)
{
    using Ink = AutomationEncryptionStatus::DotInk;
    const QString paused = QStringLiteral("Runs are skipped until you re-authorize.");
    if (info.status == QLatin1String("active")) {
        // Empty both when the grant has no expiry and when its text does not parse; the label is
        // then plain "Encrypted", with no dangling "until".
        const std::optional<QString> until =
            info.expiresAt ? formattedAutomationDate(*info.expiresAt, zone, locale) : std::nullopt;
        return {.label = until ? QStringLiteral("Encrypted until ") + *until : QStringLiteral("Encrypted"),
            .dotInk = Ink::tertiary,
            .footer = QStringLiteral("Runs read only this automation's plan and output, under a key kept for this "
                                     "automation. Re-authorize renews the key and gives it what the wyrle has turned "
                                     "on now, except what you removed."),
            .showsHoldings = true,
            .showsActions = true};
    }
    if (info.status == QLatin1String("expired"))
        return {.label = QStringLiteral("Paused: authorization expired"),
            .dotInk = Ink::tertiary,
            .footer = paused,
            .showsActions = true};
    if (info.status == QLatin1String("revoked"))
        return {.label = QStringLiteral("Paused: authorization revoked"),
            .dotInk = Ink::tertiary,
            .footer = paused,
            .showsActions = true};
    // A status spelled "Active" ends here too, since the comparison is case-sensitive: it reads
    // "Not encrypted" but keeps its buttons, as it is not "none". showsHoldings stays at its
    // default of false.
    return {.label = QStringLiteral("Not encrypted"),
        .dotInk = Ink::secondary,
        .footer = QStringLiteral("This automation has no encryption grant and runs from its original prompt."),
        .showsActions = info.status != QLatin1String("none")};
}

QString automationHoldingsFooter()
{
    return QStringLiteral("Of what Quorell gives, runs can use only what's listed here. An agent on Hermes, OpenClaw "
                          "or this computer also has its own tools, which this list doesn't cover. What you remove "
                          "stays out, even after an edit or a re-authorize, until you add it back.");
}

} // namespace quorell
