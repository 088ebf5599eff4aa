// Hermes run events made fit to forward: names and bounds, the fixed form of
// each kind, texts cut in scalars, usage counts, approval completion and the
// hold-back of bare approvals.

#include "localagent/hermes/HermesEventNormalization.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtNumeric>

#include <optional>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace hermes = quorell::HermesEventNormalization;

namespace quorell::hermeseventnormalizationtest {
namespace {

QJsonObject object(const char *json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_TRUE(document.isObject()) << json << " " << error.errorString().toStdString();
    return document.object();
}

std::string text(const std::optional<QJsonObject> &value)
{
    return value ? QJsonDocument(*value).toJson(QJsonDocument::Compact).toStdString() : "nothing";
}

// An event carrying one object nested `levels` below it.
QJsonObject eventNesting(int levels)
{
    QJsonObject inner;
    for (int i = 1; i < levels; ++i)
        inner = QJsonObject{{u"a"_s, inner}};
    return QJsonObject{{u"event"_s, u"run.status"_s}, {u"a"_s, inner}};
}

// An event whose objects and arrays hold `entries` entries in all.
QJsonObject eventWithEntries(int entries)
{
    QJsonArray list;
    for (int i = 0; i < entries - 2; ++i)
        list.append(i);
    return QJsonObject{{u"event"_s, u"run.status"_s}, {u"list"_s, list}};
}

QString repeated(const QString &piece, int times)
{
    QString result;
    for (int i = 0; i < times; ++i)
        result += piece;
    return result;
}

TEST(HermesEventNormalization, RefusesEventsWithoutAValidName)
{
    for (const char *json : {
             R"({"run_id": "run_1"})",
             R"({"event": 7})",
             R"({"event": ""})",
             R"({"event": "Run.status"})",
             R"({"event": "runstatus"})",
             R"({"event": "run..status"})",
             R"({"event": "run.status."})",
             R"({"event": ".run.status"})",
             R"({"event": "run.1status"})",
             R"({"event": "run.sta-tus"})",
             R"({"event": "run.stätus"})",
         }) {
        SCOPED_TRACE(json);
        EXPECT_EQ(hermes::normalizedHermesEvent(object(json), u"run_1"_s), std::nullopt);
    }
    const QString longest = u"a."_s + repeated(u"b"_s, 126);
    EXPECT_TRUE(hermes::isValidHermesEventName(longest));
    EXPECT_FALSE(hermes::isValidHermesEventName(longest + u'b'));
    EXPECT_TRUE(hermes::isValidHermesEventName(u"tool.call_2.done"_s));
}

TEST(HermesEventNormalization, RefusesEventsBeyondItsBounds)
{
    EXPECT_NE(hermes::normalizedHermesEvent(eventWithEntries(128), {}), std::nullopt);
    EXPECT_EQ(hermes::normalizedHermesEvent(eventWithEntries(129), {}), std::nullopt);
    EXPECT_NE(hermes::normalizedHermesEvent(eventNesting(7), {}), std::nullopt);
    EXPECT_EQ(hermes::normalizedHermesEvent(eventNesting(8), {}), std::nullopt);

    // Strings and keys count scalars: a pair of surrogates is one.
    const QString longest = repeated(u"😀"_s, 65536);
    EXPECT_TRUE(hermes::isBoundedJSONValue(QJsonObject{{u"text"_s, longest}}));
    EXPECT_FALSE(hermes::isBoundedJSONValue(QJsonObject{{u"text"_s, longest + u'x'}}));
    EXPECT_FALSE(hermes::isBoundedJSONValue(QJsonObject{{longest + u'x', 1}}));
    EXPECT_FALSE(hermes::isBoundedJSONValue(QJsonValue(qInf())));
    EXPECT_FALSE(hermes::isBoundedJSONValue(QJsonValue(QJsonValue::Undefined)));
}

TEST(HermesEventNormalization, CountsMembersOverTheWholeEventAndLetsScalarsPassAtAnyDepth)
{
    QJsonArray seventy;
    for (int i = 0; i < 70; ++i)
        seventy.append(i);
    EXPECT_TRUE(hermes::isBoundedJSONValue(QJsonObject{{u"event"_s, u"run.status"_s}, {u"a"_s, seventy}}));
    EXPECT_FALSE(
        hermes::isBoundedJSONValue(QJsonObject{{u"event"_s, u"run.status"_s}, {u"a"_s, seventy}, {u"b"_s, seventy}}));

    // The deepest container allowed holds scalars of every kind.
    QJsonObject deepest{{u"n"_s, QJsonValue::Null}, {u"t"_s, true}, {u"f"_s, false}, {u"x"_s, 1.5}, {u"s"_s, u"s"_s}};
    for (int level = 7; level > 1; --level)
        deepest = QJsonObject{{u"a"_s, deepest}};
    EXPECT_TRUE(hermes::isBoundedJSONValue(QJsonObject{{u"event"_s, u"run.status"_s}, {u"a"_s, deepest}}));
    EXPECT_FALSE(hermes::isBoundedJSONValue(
        QJsonObject{{u"event"_s, u"run.status"_s}, {u"a"_s, QJsonObject{{u"a"_s, deepest}}}}));
}

TEST(HermesEventNormalization, BuildsTheApprovalRequestEventOfARunStateSnapshot)
{
    struct Case
    {
        const char *snapshot;
        const char *expected;
    };
    const Case cases[] = {
        // The copied field wins over the container's entry; the container stays whole.
        {R"({"status": "waiting_for_approval", "command": "ls", "approval": {"command": "rm", "choices": ["once"]}})",
            R"({"event": "approval.request", "run_id": "run_1", "command": "ls", "choices": ["once"],
             "approval": {"command": "rm", "choices": ["once"]}})"},
        // The event's own keys win; a held null is copied.
        {R"({"cmd": null, "details": {"event": "x", "run_id": "run_other", "title": "Delete build"}})",
            R"({"event": "approval.request", "run_id": "run_1", "cmd": null, "title": "Delete build",
             "details": {"event": "x", "run_id": "run_other", "title": "Delete build"}})"},
        // Earlier containers win; containers that are no objects and other keys are left.
        {R"({"approval_request": {"title": "first"}, "args": {"title": "last", "path": "/tmp"}, "input": "text",
             "description": "not copied"})",
            R"({"event": "approval.request", "run_id": "run_1", "title": "first", "path": "/tmp",
             "approval_request": {"title": "first"}, "args": {"title": "last", "path": "/tmp"}})"},
        // A container key that was copied from an earlier container is replaced by the whole object.
        {R"({"pending_approval": {"request": "inner"}, "request": {"tool_name": "shell"}})",
            R"({"event": "approval.request", "run_id": "run_1", "tool_name": "shell",
             "pending_approval": {"request": "inner"}, "request": {"tool_name": "shell"}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.snapshot);
        EXPECT_EQ(text(hermes::hermesApprovalRequestEvent(object(c.snapshot), u"run_1"_s)), text(object(c.expected)));
    }
}

TEST(HermesEventNormalization, RebuildsEachKindWithItsKnownFieldsOnly)
{
    struct Case
    {
        const char *event;
        const char *runId;
        const char *expected;
    };
    const Case cases[] = {
        // The common keys; unknown fields and kinds carry nothing more.
        {R"({"event": "custom.kind", "run_id": "run_9", "timestamp": 1700000000.5, "secret": "x"})", "",
            R"({"event": "custom.kind", "run_id": "run_9", "timestamp": 1700000000.5})"},
        {R"({"event": "custom.kind", "timestamp": true})", "", R"({"event": "custom.kind"})"},
        {R"({"event": "custom.kind", "timestamp": "12"})", "", R"({"event": "custom.kind"})"},
        // The caller's run id wins; spaces are no run id.
        {R"({"event": "custom.kind", "run_id": "run_event"})", "run_caller",
            R"({"event": "custom.kind", "run_id": "run_caller"})"},
        {R"({"event": "custom.kind", "run_id": " run_event\n"})", "   ",
            R"({"event": "custom.kind", "run_id": "run_event"})"},
        {R"({"event": "custom.kind", "run_id": 12})", "", R"({"event": "custom.kind"})"},
        {R"({"event": "reasoning.available", "text": "  thinking \n"})", "r",
            R"({"event": "reasoning.available", "run_id": "r", "text": "thinking"})"},
        {R"({"event": "reasoning.available", "text": "   "})", "r",
            R"({"event": "reasoning.available", "run_id": "r"})"},
        {R"({"event": "tool.started", "tool": "terminal", "error": true})", "r",
            R"({"event": "tool.started", "run_id": "r", "tool": "terminal"})"},
        {R"({"event": "tool.completed", "tool": "terminal", "error": true})", "r",
            R"({"event": "tool.completed", "run_id": "r", "tool": "terminal", "error": true})"},
        {R"({"event": "tool.completed", "tool": 5, "error": "boom"})", "r",
            R"({"event": "tool.completed", "run_id": "r"})"},
        {R"({"event": "run.status", "status": " running ", "message": ""})", "r",
            R"({"event": "run.status", "run_id": "r", "status": "running"})"},
        {R"({"event": "approval.responded", "approval": {"approval_id": " ap-1 "}})", "run_3",
            R"({"event": "approval.resolved", "run_id": "run_3", "approval_id": "ap-1"})"},
        {R"({"event": "approval.resolved", "approval_id": 77})", "r",
            R"({"event": "approval.resolved", "run_id": "r", "approval_id": "77"})"},
        {R"({"event": "approval.resolved"})", "r", R"({"event": "approval.resolved", "run_id": "r"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(text(hermes::normalizedHermesEvent(object(c.event), QString::fromUtf8(c.runId))),
            text(object(c.expected)));
    }
}

TEST(HermesEventNormalization, CutsTextsToTheirLimitsInScalars)
{
    const QString message = repeated(u"😀"_s, 600);
    const std::optional<QJsonObject> status =
        hermes::normalizedHermesEvent(QJsonObject{{u"event"_s, u"run.status"_s}, {u"message"_s, message}}, {});
    ASSERT_TRUE(status);
    EXPECT_EQ(status->value(u"message"_s).toString(), repeated(u"😀"_s, 500));

    const std::optional<QJsonObject> reasoning = hermes::normalizedHermesEvent(
        QJsonObject{{u"event"_s, u"reasoning.available"_s}, {u"text"_s, repeated(u"ab"_s, 1500)}},
        repeated(u"r"_s, 300));
    ASSERT_TRUE(reasoning);
    EXPECT_EQ(reasoning->value(u"text"_s).toString(), repeated(u"ab"_s, 1000));
    EXPECT_EQ(reasoning->value(u"run_id"_s).toString(), repeated(u"r"_s, 240));

    const std::optional<QJsonObject> tool = hermes::normalizedHermesEvent(
        QJsonObject{{u"event"_s, u"tool.started"_s}, {u"tool"_s, repeated(u"t"_s, 200)}}, {});
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->value(u"tool"_s).toString(), repeated(u"t"_s, 160));
}

TEST(HermesEventNormalization, CompletedRunsCarryValidUsageAndTheirRuntime)
{
    struct Case
    {
        const char *event;
        const char *expected;
    };
    const Case cases[] = {
        {R"({"event": "run.completed", "usage": {"prompt_tokens": 10, "completion_tokens": 5, "total_tokens": 15,
             "cache_read_tokens": 2, "cache_write_tokens": 1, "reasoning_tokens": 3}})",
            R"({"event": "run.completed", "usage": {"prompt_tokens": 10, "completion_tokens": 5, "total_tokens": 15,
             "cache_read_tokens": 2, "cache_write_tokens": 1, "reasoning_tokens": 3}})"},
        // Other spellings, nested details, absent counts as 0, 5.0 as 5.
        {R"({"event": "run.completed", "usage": {"input_tokens": 7, "output_tokens": 3.0, "total_tokens": 10,
             "prompt_tokens_details": {"cached_tokens": 4}, "completion_tokens_details": {"reasoning_tokens": 2},
             "runtime": {"provider": " openai ", "model": "gpt"}}})",
            R"({"event": "run.completed", "usage": {"prompt_tokens": 7, "completion_tokens": 3, "total_tokens": 10,
             "cache_read_tokens": 4, "cache_write_tokens": 0, "reasoning_tokens": 2},
             "runtime": {"provider": "openai", "model": "gpt"}})"},
        // Counts that do not add up, are missing, negative, fractions or Booleans.
        {R"({"event": "run.completed", "usage": {"prompt_tokens": 1, "completion_tokens": 1, "total_tokens": 3}})",
            R"({"event": "run.completed"})"},
        {R"({"event": "run.completed", "usage": {"prompt_tokens": 1, "total_tokens": 1}})",
            R"({"event": "run.completed"})"},
        {R"({"event": "run.completed", "usage": {"prompt_tokens": -1, "completion_tokens": 2, "total_tokens": 1}})",
            R"({"event": "run.completed"})"},
        {R"({"event": "run.completed", "usage": {"prompt_tokens": 0.5, "completion_tokens": 0.5, "total_tokens": 1}})",
            R"({"event": "run.completed"})"},
        {R"({"event": "run.completed", "usage": {"prompt_tokens": 1, "completion_tokens": 0, "total_tokens": true}})",
            R"({"event": "run.completed"})"},
        {R"({"event": "run.completed", "usage": {"prompt_tokens": 1e20, "completion_tokens": 0, "total_tokens": 1e20}})",
            R"({"event": "run.completed"})"},
        {R"({"event": "run.completed", "usage": {"prompt_tokens": null, "input_tokens": 10, "output_tokens": 5,
             "total_tokens": 15}})",
            R"({"event": "run.completed"})"},
        {R"({"event": "run.completed", "usage": {"prompt_tokens": 1, "completion_tokens": 0, "total_tokens": 1,
             "reasoning_tokens": "2"}})",
            R"({"event": "run.completed"})"},
        // A top-level runtime wins even when it is no object; only its present texts.
        {R"({"event": "run.completed", "runtime": "x", "usage": {"runtime": {"model": "m"}}})",
            R"({"event": "run.completed"})"},
        {R"({"event": "run.completed", "runtime": {"provider": "", "model": " m "}})",
            R"({"event": "run.completed", "runtime": {"model": "m"}})"},
        {R"({"event": "run.completed", "runtime": {"provider": 1}})", R"({"event": "run.completed"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(text(hermes::normalizedHermesEvent(object(c.event), {})), text(object(c.expected)));
    }
}

TEST(HermesEventNormalization, CompletesABareCommandApprovalWithDefaultsAndMasksItsCredential)
{
    const std::optional<QJsonObject> approval = hermes::normalizedHermesEvent(object(R"({"event": "approval.request",
                   "cmd": "curl -H \"Authorization: Bearer sk-live-abcdefgh12345678\" https://api.example.com/v1"})"),
        u"run_42"_s);
    EXPECT_EQ(text(approval), text(object(R"({
        "event": "approval.request", "run_id": "run_42",
        "actions": ["once", "session", "always", "deny"], "choices": ["once", "session", "always", "deny"],
        "approval_id": "approval:run_42", "title": "Approve terminal command?",
        "description": "Command:\ncurl -H \"<redacted>\" https://api.example.com/v1",
        "tool_name": "terminal"})")));
}

TEST(HermesEventNormalization, TakesApprovalDetailFromNestedObjects)
{
    struct Case
    {
        const char *event;
        const char *runId;
        const char *expected;
    };
    const Case cases[] = {
        // A numeric id in decimal; no command: the other defaults.
        {R"({"event": "approval.request", "id": 12345})", "",
            R"({"event": "approval.request", "actions": ["once", "session", "always", "deny"],
             "choices": ["once", "session", "always", "deny"], "approval_id": "12345",
             "title": "Approve Hermes action?", "tool_name": "tool"})"},
        {R"({"event": "approval.request", "id": {"x": 1}})", "",
            R"({"event": "approval.request", "actions": ["once", "session", "always", "deny"],
             "choices": ["once", "session", "always", "deny"], "approval_id": "approval",
             "title": "Approve Hermes action?", "tool_name": "tool"})"},
        // Detail under the detail keys, the server's own choices (an array
        // holding an object is passed over), a description that shows the
        // command already.
        {R"({"event": "approval.request", "id": "top", "actions": [{"label": "x"}],
             "request": {"approval_id": "ap-7", "choices": ["yes", null, 2, true, "  "],
                         "tool_call": {"name": "shell", "command": "ls -la",
                                       "description": "List the folder: ls -la", "title": "List files"}}})",
            "r",
            R"({"event": "approval.request", "run_id": "r", "actions": ["yes", "2", "true"],
             "choices": ["yes", "2", "true"], "approval_id": "ap-7", "title": "List files",
             "description": "List the folder: ls -la", "tool_name": "shell"})"},
        // A description without the command gets it appended; masked texts.
        {R"({"event": "approval.request", "summary": "Use TOKEN=abc123",
             "details": {"preview": "Deploys the app", "shell_command": "deploy --token s3cr3t"}})",
            "r",
            R"({"event": "approval.request", "run_id": "r", "actions": ["once", "session", "always", "deny"],
             "choices": ["once", "session", "always", "deny"], "approval_id": "approval:r",
             "title": "Use TOKEN=<redacted>",
             "description": "Deploys the app\n\nCommand:\ndeploy --token <redacted>", "tool_name": "terminal"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(text(hermes::normalizedHermesEvent(object(c.event), QString::fromUtf8(c.runId))),
            text(object(c.expected)));
    }
}

TEST(HermesEventNormalization, StopsLookingIntoDetailObjectsOnceSixteenAreListed)
{
    // A chain of "payload" objects: each holds the next, the last a command.
    QJsonObject chain{{u"command"_s, u"rm -rf build"_s}};
    for (int i = 0; i < 20; ++i)
        chain = QJsonObject{{u"payload"_s, chain}};
    EXPECT_EQ(hermes::approvalDetailDictionaries(chain).size(), 16);
    EXPECT_FALSE(hermes::hasPresentableApprovalDetail(chain));

    // The limit is checked before each object is looked into, and that
    // object then adds all of its detail objects: 1 + 11, then 11 more.
    const QStringList keys = {u"payload"_s, u"request"_s, u"approval"_s, u"approval_request"_s, u"details"_s,
        u"tool_call"_s, u"tool"_s, u"action"_s, u"input"_s, u"args"_s, u"arguments"_s};
    QJsonObject child;
    for (const QString &key : keys)
        child.insert(key, QJsonObject{});
    QJsonObject wide;
    for (const QString &key : keys)
        wide.insert(key, child);
    EXPECT_EQ(hermes::approvalDetailDictionaries(wide).size(), 23);
}

TEST(HermesEventNormalization, HoldsBackApprovalsWithoutDetailUntilTheWaitEnds)
{
    const std::optional<QJsonObject> bare = hermes::normalizedHermesEvent(
        object(R"({"event": "approval.request", "title": "Approval required.", "tool_name": "tool",
                   "choices": ["approve", "deny"]})"),
        u"run_1"_s);
    ASSERT_TRUE(bare);
    EXPECT_EQ(hermes::presentableApprovalPayload(*bare, false), std::nullopt);
    QJsonObject cleared = *bare;
    cleared[u"actions"_s] = QJsonArray();
    cleared[u"choices"_s] = QJsonArray();
    EXPECT_EQ(hermes::presentableApprovalPayload(*bare, true), cleared);

    const std::optional<QJsonObject> described = hermes::normalizedHermesEvent(
        object(R"({"event": "approval.request", "title": "Approval required.", "tool_name": "tool",
                   "description": "Delete the build folder"})"),
        u"run_1"_s);
    ASSERT_TRUE(described);
    EXPECT_EQ(hermes::presentableApprovalPayload(*described, false), described);
}

TEST(HermesEventNormalization, TellsSpecificApprovalDetailFromGenericPhrases)
{
    struct Case
    {
        const char *approval;
        bool presentable;
    };
    const Case cases[] = {
        {R"({"title": "Approve Hermes action?"})", false},
        {R"({"title": "  APPROVE   terminal\ncommand … "})", false},
        {R"({"message": "Hermes is waiting for approval!!"})", false},
        {R"({"description": "waiting for approval:;,"})", false},
        {R"({"description": "...", "tool": " Tool "})", false},
        {R"({"tool": {"name": "tool"}, "name": "TOOL"})", false},
        {R"({"title": "Approve git push?"})", true},
        {R"({"tool": {"name": "browser"}})", true},
        {R"({"toolName": "terminal"})", true},
        {R"({"args": {"cmd": "ls"}})", true},
        {R"({"tool_call": {"command": "rm -rf build"}})", true},
        {R"({"preview": "Approval required for rm"})", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.approval);
        EXPECT_EQ(hermes::hasPresentableApprovalDetail(object(c.approval)), c.presentable);
    }
    EXPECT_EQ(hermes::normalizedApprovalPhrase(u"  Approval\tRequired. . "_s), u"approval required"_s);
    // A long command is cut, never refused for its length.
    EXPECT_TRUE(hermes::hasPresentableApprovalDetail(QJsonObject{{u"cmd"_s, repeated(u"x"_s, 5000)}}));
}

TEST(HermesEventNormalization, RedactsCredentialsInWhatAPersonReads)
{
    struct Case
    {
        const char16_t *input;
        const char16_t *expected;
    };
    const Case cases[] = {
        // Header arguments lose name and value; their quotes stay.
        {u"curl -H \"Authorization: Bearer sk1\" https://h", u"curl -H \"<redacted>\" https://h"},
        {u"curl -H 'Authorization: Bearer sk1' https://h", u"curl -H '<redacted>' https://h"},
        {u"curl -H Authorization: Bearer sk1 https://h", u"curl -H <redacted> https://h"},
        {u"curl --header=\"Cookie: a=1; b=2\" https://h", u"curl --header=\"<redacted>\" https://h"},
        {u"curl -H 'X-Api-Key: abc123' https://h/x", u"curl -H '<redacted>' https://h/x"},
        {u"curl --header \"api-key: a\\\"b\" https://h", u"curl --header \"<redacted>\" https://h"},
        // Lines and headers outside a header option.
        {u"Cookie: a=1; b=2\nnext", u"Cookie: <redacted>\nnext"},
        {u"authorization : Basic abc", u"authorization : <redacted>"},
        {u"send x-api-key: 'k 1' now", u"send x-api-key: <redacted> now"},
        // Secret-named assignments in any letter case, quotes masked along.
        {u"export GITHUB_TOKEN=ghx1 && make", u"export GITHUB_TOKEN=<redacted> && make"},
        {u"SSHPASS='p w' sshpass -e ssh host", u"SSHPASS=<redacted> sshpass -e ssh host"},
        {u"db_password = \"p w\" run", u"db_password = <redacted> run"},
        {u"MY_KEY_FILE=/k run", u"MY_KEY_FILE=<redacted> run"},
        {u"client_secret=s;ls", u"client_secret=<redacted>;ls"},
        // Query parameters, up to the next ampersand or blank.
        {u"open https://h/cb?page=1&access_token=xyz&page=2 now",
            u"open https://h/cb?page=1&access_token=<redacted>&page=2 now"},
        {u"get https://h/?Key=abc", u"get https://h/?Key=<redacted>"},
        // Secret options after a blank or at the start, not glued to a word.
        {u"tool --api-key abc --password \"p w\" --verbose",
            u"tool --api-key <redacted> --password <redacted> --verbose"},
        {u"--token\tk1 --keyring x", u"--token\t<redacted> --keyring x"},
        {u"tool x--password p", u"tool x--password p"},
        // The shared rules: URL user information.
        {u"git clone https://me:hunter2@example.com/r.git", u"git clone https://<redacted>@example.com/r.git"},
        // Nothing to mask.
        {u"ls -la ~/project\ncat notes.txt | grep key", u"ls -la ~/project\ncat notes.txt | grep key"},
    };
    for (const Case &c : cases) {
        const QString input = QString::fromUtf16(c.input);
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(hermes::redactedSecrets(input), QString::fromUtf16(c.expected));
    }

    // A lone surrogate, which the pattern engine refuses, hides no secret: the
    // passes run around it and it stays where it was.
    const QString lone(QChar(0xD800));
    EXPECT_EQ(hermes::redactedSecrets(lone + u"curl -H \"Authorization: Bearer sk1\" --password hunter2"_s),
        lone + u"curl -H \"<redacted>\" --password <redacted>"_s);
}

TEST(HermesEventNormalization, ReadsScalarsAsTextForIdentifiersAndChoices)
{
    EXPECT_EQ(hermes::boundedIdentifierText(QJsonValue(true), 10), u"true"_s);
    EXPECT_EQ(hermes::boundedIdentifierText(QJsonValue(qint64(9007199254740993)), 20), u"9007199254740993"_s);
    EXPECT_EQ(hermes::boundedIdentifierText(QJsonValue(2.5), 10), u"2.5"_s);
    EXPECT_EQ(hermes::boundedIdentifierText(QJsonValue(u"  abcdef "_s), 3), u"abc"_s);
    EXPECT_EQ(hermes::boundedIdentifierText(QJsonValue(QJsonValue::Null), 10), std::nullopt);
    EXPECT_EQ(hermes::boundedIdentifierText(QJsonValue(QJsonArray{1}), 10), std::nullopt);
    EXPECT_EQ(hermes::boundedText(u" \n\t "_s, 10), std::nullopt);

    // Objects one after another, keys in order within each; containers and
    // blanks are passed over, and a rejected text lets the search go on.
    const QList<QJsonObject> detail{object(R"({"a": [1], "b": " ", "c": 7.0})"), object(R"({"a": "second"})")};
    EXPECT_EQ(hermes::firstBoundedText(detail, {u"a"_s, u"b"_s, u"c"_s}, 10), u"7"_s);
    EXPECT_EQ(hermes::firstBoundedText({object(R"({"a": true})")}, {u"a"_s}, 10), u"true"_s);
    EXPECT_EQ(hermes::firstBoundedText(detail, {u"a"_s, u"c"_s}, 10, [](const QString &t) { return t != u"7"_s; }),
        u"second"_s);

    const QList<QJsonObject> objects{object(R"({"choices": [[1]], "actions": []})"),
        object(R"({"actions": ["  Allow once  ", 3]})")};
    EXPECT_EQ(hermes::approvalChoices(objects), (QStringList{u"Allow once"_s, u"3"_s}));
    EXPECT_EQ(hermes::approvalChoices({object(R"({"choices": [null, " "]})")}), std::nullopt);
    const QString longChoice = repeated(u"c"_s, 100);
    EXPECT_EQ(hermes::approvalChoices({QJsonObject{{u"choices"_s, QJsonArray{longChoice}}}}),
        QStringList{repeated(u"c"_s, 80)});
}

} // namespace
} // namespace quorell::hermeseventnormalizationtest
