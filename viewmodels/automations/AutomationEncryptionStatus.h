#pragma once

#include <QtCore/QString>

class QLocale;
class QTimeZone;

namespace quorell {

struct AutomationInfo;

// How the automation page shows its grant's status: the label beside the
// dot, the dot's ink, the section's footer, and which rows it offers.
// Statuses are compared exactly; an unknown one reads as no grant but keeps
// its buttons, so that the user can still renew or revoke it.
struct AutomationEncryptionStatus
{
    enum class DotInk { tertiary, secondary };

    QString label;
    DotInk dotInk = DotInk::tertiary;
    QString footer;
    // "What it can use".
    bool showsHoldings = false;
    // "Re-authorize" and "Revoke Authorization".
    bool showsActions = false;

    friend bool operator==(const AutomationEncryptionStatus &, const AutomationEncryptionStatus &) = default;
};

// The expiry of an active grant in the zone and locale given.
AutomationEncryptionStatus automationEncryptionStatus(const AutomationInfo &info, const QTimeZone &zone,
    const QLocale &locale);

// The footer of the page of what an automation's runs may use.
QString automationHoldingsFooter();

} // namespace quorell
