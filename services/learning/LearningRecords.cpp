/*
 * Converts the learning records to the JSON document of the store file and back. LearningRecords
 * is the root: it checks the version, then has both lists read through the fromJson of their
 * entries, and toJson builds the same shape. The functions keep no shared state, which lets the
 * persistence controller run them in background work.
 */
#include "services/learning/LearningRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/time/Iso8601.h"

namespace quorell {

namespace {

// Written to each file and compared for equality on reading. Raising it to 2 without reading 1 as
// well would leave existing stores unloaded.
constexpr qint64 learningStoreVersion = 1;

} // namespace

AgentSkill AgentSkill::fromJson(const json::Reader &r)
{
    return AgentSkill{
        .id = r.required<QString>("id"),
        .isEnabled = r.required<bool>("isEnabled"),
        .sourceURI = r.required<QString>("sourceURI"),
        .ownerId = r.required<QString>("ownerId"),
        .title = r.required<QString>("title"),
        .content = r.required<QString>("content"),
        .roleId = r.optional<QString>("roleId"),
        .lastSynced = r.required<QDateTime>("lastSynced"),
    };
}

QJsonObject AgentSkill::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("isEnabled", isEnabled);
    w.always("sourceURI", sourceURI);
    w.always("ownerId", ownerId);
    w.always("title", title);
    w.always("content", content);
    // Left out when absent, which is why fromJson reads it as optional; the two must change
    // together.
    w.whenPresent("roleId", roleId);
    // QDateTime resolves to milliseconds, so a coarser precision would make a record differ from
    // itself after a reload.
    w.always("lastSynced", lastSynced, iso8601::Precision::milliseconds);
    return w.object();
}

DelegationHistory DelegationHistory::fromJson(const json::Reader &r)
{
    return DelegationHistory{
        .id = r.required<QString>("id"),
        .timestamp = r.required<QDateTime>("timestamp"),
        .fromAgent = r.required<QString>("fromAgent"),
        .toProvider = r.optional<QString>("toProvider"),
        .taskType = r.required<QString>("taskType"),
        .success = r.required<bool>("success"),
        .latencySeconds = r.required<double>("latencySeconds"),
        .devicePlatform = r.required<QString>("devicePlatform"),
    };
}

// Each key must match the one in fromJson: renaming a required one on one side only would keep the
// whole file from reading, not just the entry.
QJsonObject DelegationHistory::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("timestamp", timestamp, iso8601::Precision::milliseconds);
    w.always("fromAgent", fromAgent);
    w.whenPresent("toProvider", toProvider);
    w.always("taskType", taskType);
    w.always("success", success);
    w.always("latencySeconds", latencySeconds);
    w.always("devicePlatform", devicePlatform);
    return w.object();
}

LearningRecords LearningRecords::fromJson(const json::Reader &r)
{
    // Checked before the lists, so entries of another layout are not interpreted. The failure
    // leaves the controller unloaded, and since save then refuses, the file is not overwritten.
    if (r.required<qint64>("version") != learningStoreVersion)
        r.fail(QStringLiteral("a learning store of another version"));
    // A missing list reads as empty, unlike a missing version. The keys are singular and differ
    // from the member names, so renaming a member must not change them.
    return LearningRecords{
        .agentSkills = r.valueOr<QList<AgentSkill>>("AgentSkill", {}),
        .delegationHistory = r.valueOr<QList<DelegationHistory>>("DelegationHistory", {}),
    };
}

QJsonObject LearningRecords::toJson() const
{
    json::Writer w;
    w.always("version", learningStoreVersion);
    w.always("AgentSkill", agentSkills);
    w.always("DelegationHistory", delegationHistory);
    return w.object();
}

} // namespace quorell
