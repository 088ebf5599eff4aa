/*
 * Converts the records of an agent run from and to JSON and derives names and pull request
 * references from an artifact. The approval request and the timeline event are coded key by key,
 * since some of their values need repair while reading, whereas the artifact goes through its
 * field table. An artifact's reference comes from its own repository and number, or else from its
 * address, which is parsed strictly. Nothing here keeps state between calls.
 */
#include "models/chat/RunRecords.h"

#include "base/json/DescribedRecord.h"
#include "models/chat/RunRecordsFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/text/Whitespace.h"

#include <QtCore/QLocale>
#include <QtCore/QUrl>

namespace quorell {

// Written by hand: most keys are read tolerantly, and a version below 1 is none.
HermesApprovalRequest HermesApprovalRequest::fromJson(const json::Reader &r)
{
    // A version of 0 or -3 ends up absent, while 1 and above is kept.
    std::optional<qint64> evidenceVersion = r.tolerant<qint64>("evidence_version");
    if (evidenceVersion && *evidenceVersion < 1)
        evidenceVersion.reset();
    return HermesApprovalRequest{
        .id = r.required<QString>("approval_id"),
        .runId = r.optional<QString>("run_id"),
        .evidenceVersion = evidenceVersion,
        .title = r.required<QString>("title"),
        .description = r.optional<QString>("description"),
        .toolName = r.optional<QString>("tool_name"),
        .detailsMissing = r.valueOr<bool>("details_missing", false),
        .actions = r.valueOr<QStringList>("actions", {}),
        .kind = r.tolerant<QString>("kind"),
        .isConsumed = r.valueOr<bool>("consumed", false),
    };
}

// Absent optionals leave their key out, while the flags and the action list are written even at
// their defaults. The version is not checked again here: a record built by hand with version 0
// writes it, and the next read drops it.
QJsonObject HermesApprovalRequest::toJson() const
{
    json::Writer w;
    w.always("approval_id", id);
    w.whenPresent("run_id", runId);
    w.whenPresent("evidence_version", evidenceVersion);
    w.always("title", title);
    w.whenPresent("description", description);
    w.whenPresent("tool_name", toolName);
    w.always("details_missing", detailsMissing);
    w.always("actions", actions);
    w.whenPresent("kind", kind);
    w.always("consumed", isConsumed);
    return w.object();
}

// jsonFields() returns auto, so its definition in RunRecordsFields.h has to be included before
// this use.
RunArtifact RunArtifact::fromJson(const json::Reader &r)
{
    return json::readFields<RunArtifact>(r);
}
QJsonObject RunArtifact::toJson() const
{
    return json::writeFields(*this);
}

namespace {

// The first of the two that is not blank, trimmed, else the pull request's
// number or a generic name.
QString artifactName(const std::optional<QString> &first, const std::optional<QString> &second,
    const std::optional<qint64> &number)
{
    // A blank candidate counts as missing: with "  " first and " Fix login " second the result is
    // "Fix login".
    for (const std::optional<QString> *candidate : {&first, &second}) {
        if (*candidate) {
            QString trimmed = text::trimWhitespaceAndNewlines(**candidate);
            if (!trimmed.isEmpty())
                return trimmed;
        }
    }
    if (!number)
        return QStringLiteral("Pull request");
    return QStringLiteral("PR #") + QString::number(*number);
}

} // namespace

QString RunArtifact::displayTitle() const
{
    return artifactName(name, title, number);
}

QString RunArtifact::displayName() const
{
    return artifactName(title, name, number);
}

std::optional<PullRequestReference> RunArtifact::pullRequestReference() const
{
    const bool isPullRequest = kind == QLatin1String("pull_request") || (url && url->contains(QLatin1String("/pull/")));
    if (!isPullRequest)
        return std::nullopt;
    // Both are needed here; a repository without a number falls through to the address.
    if (repo && number)
        return PullRequestReference{*repo, *number};
    if (url)
        return gitHubPullRequestReference(*url);
    return std::nullopt;
}

namespace {

// A decimal integer with an optional sign, digits only, within 64 bits.
std::optional<qint64> strictInteger(const QString &text)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    // toLongLong alone would also accept white space around the number, so every character after
    // the sign is checked first. A lone "-" has already failed as empty.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // QString::toLongLong takes the sign itself and refuses anything out of range.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<PullRequestReference> gitHubPullRequestReference(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https"))
        return std::nullopt;
    const QString host = url.host().toLower();
    if (host != QLatin1String("github.com") && host != QLatin1String("www.github.com"))
        return std::nullopt;
    // Empty parts are skipped, so a trailing slash does no harm: /acme/app/pull/42/ still gives
    // four parts and becomes "acme/app" with 42. A query or fragment is not part of the path and
    // is ignored.
    const QStringList components = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.size() != 4 || components.at(2) != QLatin1String("pull"))
        return std::nullopt;
    const std::optional<qint64> number = strictInteger(components.at(3));
    if (!number)
        return std::nullopt;
    return PullRequestReference{components.at(0) + QLatin1Char('/') + components.at(1), *number};
}

// Written by hand: the timestamp may be text or a number, and keys are read tolerantly.
HermesRunTimelineEvent HermesRunTimelineEvent::fromJson(const json::Reader &r)
{
    // Text is tried first, then a whole number, then a fraction. Whole numbers come before double
    // because a double holds integers exactly just up to 2^53 and its 'g' format may switch to an
    // exponent.
    std::optional<QString> timestamp = r.tolerant<QString>("timestamp");
    if (!timestamp) {
        if (const auto whole = r.tolerant<qint64>("timestamp"))
            timestamp = QString::number(*whole);
        else if (const auto fraction = r.tolerant<double>("timestamp"))
            timestamp = QString::number(*fraction, 'g', QLocale::FloatingPointShortest);
    }
    return HermesRunTimelineEvent{
        .id = r.required<QString>("id"),
        .event = r.required<QString>("event"),
        .runId = r.optional<QString>("run_id"),
        .message = r.optional<QString>("message"),
        .status = r.optional<QString>("status"),
        .timestamp = timestamp,
    };
}

// The timestamp goes out as text whatever it arrived as: a number 1700000000 is written back as
// the string "1700000000".
QJsonObject HermesRunTimelineEvent::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("event", event);
    w.whenPresent("run_id", runId);
    w.whenPresent("message", message);
    w.whenPresent("status", status);
    w.whenPresent("timestamp", timestamp);
    return w.object();
}

} // namespace quorell
