#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ApprovalRecord;

// The one-line record an answered approval leaves in the timeline.
struct ApprovalRecordViewModel
{
    // "approval-record:" + the record's UUID, upper case.
    QString id{};
    QString subject{};
    bool approved{false};
    // "your iPhone", "your iPad" or "your Mac" when answered on another device.
    std::optional<QString> device{};
    std::optional<int> declinedAutomaticallyAfterDays{};

    static ApprovalRecordViewModel make(const ApprovalRecord &record);
    // "Declined automatically after 7 days".
    static QString declinedAutomaticallyText(int days);

    bool operator==(const ApprovalRecordViewModel &) const = default;
};

} // namespace quorell
