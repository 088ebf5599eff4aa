#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell::fake::demo {

// What a turn of the demo agent stops to wait for: nothing, the user's
// approval of its tool, or the user's answer to its question.
enum class Hold { none, approval, question };

// How the user let a waiting turn go on: whether the tool was approved, and
// the answer when one was given. An approval the user answered names the
// platform it was answered on, as the request does ("mac"); a resume answers
// nothing.
struct Release
{
    bool approved = false;
    std::optional<QString> answer{};
    std::optional<QString> approvalAnsweredOn{};
};

// One fact of the script: its "kind" and "payload", before it gets a turn,
// a number and a time.
struct ScriptFact
{
    QString kind;
    QJsonObject payload;
};

// The demo agent's script: which facts a turn plays, as its message asks.
namespace script {

// The tool the agent calls.
inline const QString agentTool = QStringLiteral("search_notes");

// "approve" anywhere in the message (any case) holds for an approval, else
// "ask" for an answer; any other message plays straight through.
Hold holdAskedBy(const QString &message);

// "pull request" anywhere in the message (any case): the turn reports the
// demo pull request as its artifact, whose checks run and then pass.
bool opensPullRequestAskedBy(const QString &message);
// The "artifacts" of such a turn's state.
QJsonArray pullRequestArtifacts(const QString &runId);

// The facts up to the moment the turn waits: the tool's start before an
// approval, a status line before a question; for a turn that never waits,
// everything but the terminal fact.
QList<ScriptFact> beforeHold(Hold hold);
// The facts once the user let the turn go on, the terminal fact excluded:
// the tool's end and the reply when approved, a refusal when not, a reply
// that takes up the answer after a question.
QList<ScriptFact> afterHold(Hold hold, const Release &release);

// The "terminal" fact; a turn that completed names its reply.
ScriptFact terminal(const QString &outcome, const std::optional<QString> &replyId);

// The "approval_request" a turn that waits for an approval shows; consumed
// once answered.
QJsonObject approvalRequest(const QString &approvalId, const QString &runId, int evidenceVersion, bool consumed);
// What that approval asks to do: its description, and the subject of the
// record of its answer.
QString approvalSubject();
// The question a turn that waits for an answer asks.
QString question();

// The reply the text facts spell out.
QString replyText(const QList<ScriptFact> &facts);

} // namespace script

} // namespace quorell::fake::demo
