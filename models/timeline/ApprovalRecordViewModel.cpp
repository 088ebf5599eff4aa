/*
 * Turns an approval record into its timeline line, building a text id from the UUID and a phrase
 * for the device that answered elsewhere.
 */
#include "models/timeline/ApprovalRecordViewModel.h"

#include "models/activity/ApprovalRecord.h"

namespace quorell {
namespace {

QString deviceName(DevicePlatform platform)
{
    switch (platform) {
    case DevicePlatform::iphone:
        return QStringLiteral("your iPhone");
    case DevicePlatform::ipad:
        return QStringLiteral("your iPad");
    case DevicePlatform::mac:
        return QStringLiteral("your computer");
    }
    Q_UNREACHABLE();
}

} // namespace

ApprovalRecordViewModel ApprovalRecordViewModel::make(const ApprovalRecord &record)
{
    ApprovalRecordViewModel line;
    // QUuid writes lower-case hex digits, so upper-casing is needed to keep the id in its one
    // spelling.
    line.id = QStringLiteral("approval-record:") + record.id.toString(QUuid::WithoutBraces).toUpper();
    line.subject = record.subject;
    line.approved = record.approved;
    // Stays absent when the record names no other device.
    if (record.elsewhere)
        line.device = deviceName(*record.elsewhere);
    line.declinedAutomaticallyAfterDays = record.declinedAutomaticallyAfterDays;
    return line;
}

QString ApprovalRecordViewModel::declinedAutomaticallyText(int days)
{
    // Only 1 takes the singular: 0 gives "0 days".
    return QStringLiteral("Declined automatically after %1 %2")
        .arg(days)
        .arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days"));
}

} // namespace quorell
