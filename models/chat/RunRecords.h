#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The approval an agent run waits for, as it arrives inside a turn's state.
struct HermesApprovalRequest
{
    QString id{};
    std::optional<QString> runId{};
    // Absent when unreadable or below 1.
    std::optional<qint64> evidenceVersion{};
    QString title{};
    std::optional<QString> description{};
    std::optional<QString> toolName{};
    bool detailsMissing{false};
    QStringList actions{};
    std::optional<QString> kind{};
    bool isConsumed{false};

    static HermesApprovalRequest fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const HermesApprovalRequest &) const = default;
};

// A repository ("owner/name") and pull request number.
struct PullRequestReference
{
    QString repository{};
    qint64 number{0};

    bool operator==(const PullRequestReference &) const = default;
};

// Something an agent run produced, most often a pull request.
struct RunArtifact
{
    QString artifactId{};
    QString kind{};
    std::optional<QString> title{};
    std::optional<QString> name{};
    std::optional<QString> url{};
    std::optional<qint64> number{};
    std::optional<QString> repo{};
    std::optional<QString> head{};
    std::optional<QString> base{};
    std::optional<QString> state{};

    static auto jsonFields(); // RunRecordsFields.h
    static RunArtifact fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const RunArtifact &) const = default;

    // The name, else the title, else "PR #n" or "Pull request".
    QString displayTitle() const;
    // The same with the title first, as the timeline's cards name it.
    QString displayName() const;
    // The repository and number when this is a pull request that names them,
    // directly or through its GitHub address.
    std::optional<PullRequestReference> pullRequestReference() const;
};

// What one turn's run produced, kept for its thread once the turn is over.
struct TurnArtifacts
{
    QString turnId{};
    QList<RunArtifact> artifacts{};

    bool operator==(const TurnArtifacts &) const = default;
};

// One event of an agent run's debug timeline.
struct HermesRunTimelineEvent
{
    QString id{};
    QString event{};
    std::optional<QString> runId{};
    std::optional<QString> message{};
    std::optional<QString> status{};
    // Kept as text whatever its wire form: a string as it is, a number as its
    // decimal digits (or shortest round-trip decimal for a fraction).
    std::optional<QString> timestamp{};

    static HermesRunTimelineEvent fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    bool operator==(const HermesRunTimelineEvent &) const = default;
};

// The repository and number of an https GitHub pull request address of the
// form /owner/repo/pull/number; none for anything else.
std::optional<PullRequestReference> gitHubPullRequestReference(const QString &address);

} // namespace quorell
