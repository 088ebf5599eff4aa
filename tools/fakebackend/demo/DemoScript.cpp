/*
 * Builds the facts a turn of the demo agent plays, and the fixed texts around them, from its
 * arguments alone, so the same input gives the same script each time. The message picks a Hold;
 * beforeHold() gives what plays up to the wait, afterHold() what follows once there is a Release,
 * and terminal() the fact that tells the outcome. replyText() reads the reply back from those same
 * facts, so a reply taken from it matches the pieces that were streamed.
 */
#include "tools/fakebackend/demo/DemoScript.h"

#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

namespace quorell::fake::demo::script {

namespace {

// Without a status the payload has no "status" member at all, which is how the tool's start
// differs from its end ("ok" or "failed").
ScriptFact toolFact(const std::optional<QString> &status)
{
    QJsonObject payload{{QStringLiteral("tool"), agentTool}};
    if (status)
        payload.insert(QStringLiteral("status"), *status);
    return {QStringLiteral("activity"), payload};
}

void appendText(QList<ScriptFact> &facts, const QStringList &pieces)
{
    for (const QString &piece : pieces)
        facts.append({QStringLiteral("text"), QJsonObject{{QStringLiteral("delta"), piece}}});
}

// The reply of a turn that ran its tool, in the pieces it streams in: long
// enough, as real answers are, to be shown while it is still being written.
const QStringList &toolReplyPieces()
{
    static const QStringList pieces{
        QStringLiteral("This reply comes from the demo agent: it searched your notes for this week, "),
        QStringLiteral("weighed the deadlines it found against the time you have, "),
        QStringLiteral("and then streamed these words back "),
        QStringLiteral("to you a piece at a time, "),
        QStringLiteral("the way an answer arrives "),
        QStringLiteral("while an agent is still writing it."),
    };
    return pieces;
}

// An answer of "Tuesday" reads "Thanks. You answered: Tuesday. The demo agent goes on from there."
// The pieces carry their own spaces, as they are joined with nothing between them.
QStringList answerReplyPieces(const std::optional<QString> &answer)
{
    if (!answer)
        return {QStringLiteral("Going on "), QStringLiteral("without an answer.")};
    return {QStringLiteral("Thanks. "), QStringLiteral("You answered: ") + *answer + QStringLiteral(". "),
        QStringLiteral("The demo agent goes on from there.")};
}

} // namespace

Hold holdAskedBy(const QString &message)
{
    // Looked for first: "ask me to approve" holds for an approval, not for a question.
    if (message.contains(QLatin1String("approve"), Qt::CaseInsensitive))
        return Hold::approval;
    // Matches inside a word too: "my tasks" holds for a question.
    if (message.contains(QLatin1String("ask"), Qt::CaseInsensitive))
        return Hold::question;
    return Hold::none;
}

bool opensPullRequestAskedBy(const QString &message)
{
    return message.contains(QLatin1String("pull request"), Qt::CaseInsensitive);
}

// Only the artifact's id depends on the run: run "r1" gets "pr-r1", and the rest is the same for
// every run.
QJsonArray pullRequestArtifacts(const QString &runId)
{
    return {QJsonObject{
        {QStringLiteral("artifact_id"), QStringLiteral("pr-") + runId},
        {QStringLiteral("kind"), QStringLiteral("pull_request")},
        {QStringLiteral("title"), QStringLiteral("Tidy the notes search")},
        {QStringLiteral("url"), QStringLiteral("https://github.com/quorell-demo/notes/pull/42")},
        {QStringLiteral("number"), 42},
        {QStringLiteral("repo"), QStringLiteral("quorell-demo/notes")},
        {QStringLiteral("head"), QStringLiteral("tidy-search")},
        {QStringLiteral("base"), QStringLiteral("main")},
        {QStringLiteral("state"), QStringLiteral("open")},
    }};
}

QList<ScriptFact> beforeHold(Hold hold)
{
    switch (hold) {
    case Hold::none: {
        // Eight facts in the end: the tool's start, its end, and the six pieces of the reply.
        QList<ScriptFact> facts{toolFact(std::nullopt), toolFact(QStringLiteral("ok"))};
        appendText(facts, toolReplyPieces());
        return facts;
    }
    case Hold::approval:
        return {toolFact(std::nullopt)};
    case Hold::question:
        return {{QStringLiteral("update"),
            QJsonObject{{QStringLiteral("delta"), QStringLiteral("Working out what to ask")}}}};
    }
    // Each Hold returns above; a new one needs a case of its own in this switch.
    Q_UNREACHABLE();
}

QList<ScriptFact> afterHold(Hold hold, const Release &release)
{
    QList<ScriptFact> facts;
    switch (hold) {
    case Hold::none:
        // Nothing is left to add: beforeHold() has already given the whole reply.
        break;
    case Hold::approval:
        if (release.approved) {
            facts.append(toolFact(QStringLiteral("ok")));
            appendText(facts, toolReplyPieces());
        } else {
            // The tool never ran: it ends as failed, and the reply says why.
            facts.append(toolFact(QStringLiteral("failed")));
            appendText(facts,
                {QStringLiteral("I did not run ") + agentTool + QStringLiteral(": "),
                    QStringLiteral("it was not approved.")});
        }
        break;
    case Hold::question:
        appendText(facts, answerReplyPieces(release.answer));
        break;
    }
    return facts;
}

ScriptFact terminal(const QString &outcome, const std::optional<QString> &replyId)
{
    QJsonObject payload{{QStringLiteral("outcome"), outcome}};
    // Left out, not null, when there is no reply to name.
    if (replyId)
        payload.insert(QStringLiteral("message_id"), *replyId);
    return {QStringLiteral("terminal"), payload};
}

QJsonObject approvalRequest(const QString &approvalId, const QString &runId, int evidenceVersion, bool consumed)
{
    return QJsonObject{
        {QStringLiteral("approval_id"), approvalId},
        {QStringLiteral("run_id"), runId},
        {QStringLiteral("evidence_version"), evidenceVersion},
        {QStringLiteral("title"), QStringLiteral("Search your notes?")},
        {QStringLiteral("description"), approvalSubject()},
        {QStringLiteral("tool_name"), agentTool},
        {QStringLiteral("details_missing"), false},
        {QStringLiteral("actions"),
            QJsonArray{QStringLiteral("once"), QStringLiteral("session"), QStringLiteral("deny")}},
        {QStringLiteral("consumed"), consumed},
    };
}

QString approvalSubject()
{
    return QStringLiteral("The demo agent wants to run ") + agentTool + QStringLiteral(" over your notes.");
}

QString question()
{
    return QStringLiteral("Which notes should I look at?");
}

QString replyText(const QList<ScriptFact> &facts)
{
    QString text;
    for (const ScriptFact &fact : facts) {
        // The kind is checked because an "update" fact has a "delta" as well, and its status line
        // is no part of the reply.
        if (fact.kind == QLatin1String("text"))
            text += fact.payload[QStringLiteral("delta")].toString();
    }
    return text;
}

} // namespace quorell::fake::demo::script
