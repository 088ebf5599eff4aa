/*
 * Runs automationEncryptionStatus over a table of grant states and compares the whole returned
 * value, so label, ink, footer and both flags are checked together. Each row supplies only a
 * status and an optional expiry. The zone is fixed to UTC and the locale to US English, so the
 * expected dates do not depend on the machine.
 */
#include "viewmodels/automations/AutomationEncryptionStatus.h"

#include "models/tasks/AutomationGrant.h"
#include "tests/support/TestText.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(AutomationEncryptionStatus, EachStatusHasItsLabelInkFooterAndRows)
{
    using Ink = AutomationEncryptionStatus::DotInk;
    const QString activeFooter = u8("Runs read only this automation's plan and output, under a key kept for this "
                                    "automation. Re-authorize renews the key and gives it what the wyrle has turned on "
                                    "now, except what you removed.");
    const QString paused = u8("Runs are skipped until you re-authorize.");
    const QString none = u8("This automation has no encryption grant and runs from its original prompt.");
    struct Case
    {
        const char *status;
        std::optional<QString> expiresAt;
        AutomationEncryptionStatus shown;
    };
    // An expiry reaches the label only for an active grant whose stamp reads as a full time: the
    // fraction .250 is dropped, and a date alone falls back to plain "Encrypted". The expired row
    // has a readable stamp too, yet its label shows no date.
    const QList<Case> cases{
        {"active", u8("2027-01-28T08:30:00Z"),
            {u8("Encrypted until Thu, Jan 28, 8:30 AM"), Ink::tertiary, activeFooter, true, true}},
        {"active", u8("2027-01-28T08:30:00.250Z"),
            {u8("Encrypted until Thu, Jan 28, 8:30 AM"), Ink::tertiary, activeFooter, true, true}},
        {"active", std::nullopt, {u8("Encrypted"), Ink::tertiary, activeFooter, true, true}},
        {"active", u8("2027-01-28"), {u8("Encrypted"), Ink::tertiary, activeFooter, true, true}},
        {"expired", u8("2025-03-02T07:00:00Z"),
            {u8("Paused: authorization expired"), Ink::tertiary, paused, false, true}},
        {"revoked", std::nullopt, {u8("Paused: authorization revoked"), Ink::tertiary, paused, false, true}},
        {"none", std::nullopt, {u8("Not encrypted"), Ink::secondary, none, false, false}},
        // Compared exactly: an unknown status reads as none but keeps its buttons.
        {"Active", u8("2027-01-28T08:30:00Z"), {u8("Not encrypted"), Ink::secondary, none, false, true}},
        {"suspended", std::nullopt, {u8("Not encrypted"), Ink::secondary, none, false, true}},
    };
    for (const Case &c : cases) {
        // The trace names the status, not the row: four rows share "active", so tell those apart
        // by their expiry.
        SCOPED_TRACE(c.status);
        const AutomationInfo info{.status = u8(c.status), .expiresAt = c.expiresAt};
        EXPECT_EQ(automationEncryptionStatus(info, QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates)),
            c.shown);
    }
}
