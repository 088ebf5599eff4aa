// A backend message turned into its display form: what each metadata key
// gives, and that a missing or mistyped key leaves its field absent or false.

#include "models/chat/ChatMessage.h"
#include "models/chat/EnhancedChatMessage.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using test::u8;

namespace {

// Used both inside the JSON texts and for the expected QUrl, so input and expectation cannot drift
// apart.
const QString recoveryLink = QStringLiteral("quorell://providers/add?provider=openai");

// The JSON is put together as plain text. "extra" holds top-level members and lands right after
// "content", so it must start with a comma. "metadata" must be one complete JSON value. A null
// array leaves the key out, and that is what passing {} does.
ChatMessage backendMessage(const QByteArray &metadata, const QByteArray &extra = {})
{
    QByteArray json = R"({"id":"m1","thread_id":"t1","role":"assistant","content":"Hello")" + extra;
    if (!metadata.isNull())
        json += R"(,"metadata":)" + metadata;
    // The object stays open until here so that both optional parts can be appended first.
    return json::decode<ChatMessage>(json + "}");
}

// Decodes and maps in one step, for tests in which nothing but the metadata varies.
EnhancedChatMessage mappedMetadata(const QByteArray &metadata)
{
    return EnhancedChatMessage::fromChatMessage(backendMessage(metadata));
}

// What a message with no metadata maps to.
EnhancedChatMessage plainMapped()
{
    // These values repeat the fixed members written in backendMessage. Change both together, or
    // the tests that start from this value fail.
    return EnhancedChatMessage{.id = QStringLiteral("m1"),
        .threadId = QStringLiteral("t1"),
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("Hello")};
}

// QJsonDocument parses an array or an object at the top level, not a bare scalar. The brackets
// make a one-element array out of texts such as "2" or "\"rust\"", and at(0) takes the value out
// again.
AnyCodableValue untyped(const char *json)
{
    return AnyCodableValue::fromJson(QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0));
}

} // namespace

TEST(EnhancedChatMessageMapping, MapsEveryFieldOfAFullReply)
{
    // The first argument is the metadata object, the second holds members of the message itself,
    // such as "token_usage" and "author_id".
    ChatMessage message = backendMessage(
        R"({"role_name":"Researcher","via_key":{"label":"CI"},"provider_used":"anthropic","model":"m-large",)"
        R"("thoughts":["first","second"],)"
        R"("tool_calls":[{"name":"search","args":{"q":"rust","n":2},"result":{"hits":[1]},"status":"Approved"}],)"
        R"("file_attachment_ids":["f1",7,"f2"],)"
        R"("generated_files":[{"id":"g1","name":"chart.png","url":"https://files.example/g1","kind":"image"}],)"
        R"("recovery_actions":[{"kind":"add_provider","label":" Add a key ","deep_link":")"
            + recoveryLink.toUtf8()
            + R"("}],)"
              R"("_quorell_agent_source_v1":true,"is_error":true,"error_code":"provider_auth",)"
              R"("failed_provider":"openai","turn_id":"turn-1","agent_run_id":"run-1","is_intermediate":true,)"
              R"("is_local_cancelled":true,"stop_line":"Stopped"})",
        R"(,"token_usage":{"prompt_tokens":3,"total_tokens":42},)"
        R"("created_at":"2026-03-01T10:00:00Z","author_id":"r1","author_type":"agent","parent_message_id":"m0",)"
        R"("is_encrypted":false)");
    // Set after decoding, so the line breaks need no JSON escapes. Three clean-ups show in the
    // result: the closed thought block goes, the four line breaks shrink to two, and the blanks at
    // the end go, which leaves "Done.\n\nBye".
    message.content = QStringLiteral("  <thought>plan</thought>Done.\n\n\n\nBye ");

    // Starting from the plain mapping means that a field not assigned below is expected to keep
    // its default, so a stray value in one of those would fail the comparison too.
    EnhancedChatMessage expected = plainMapped();
    expected.content = QStringLiteral("Done.\n\nBye");
    // The metadata also has a "via_key" label, "CI". The role name wins over it.
    expected.agentRole = QStringLiteral("Researcher");
    expected.model = QStringLiteral("m-large");
    expected.provider = QStringLiteral("anthropic");
    // The count is "total_tokens", 42, and not the 3 of "prompt_tokens".
    expected.tokens = 42;
    expected.thoughts = QStringList{QStringLiteral("first"), QStringLiteral("second")};
    // A stored call has no id of its own, so one is made from the message id and the position in
    // the list: "m1" and index 0 give "m1-tool-0". The status "Approved" is matched without regard
    // to case.
    expected.toolCalls = QList<ToolCallDetail>{ToolCallDetail{
        .id = QStringLiteral("m1-tool-0"),
        .name = QStringLiteral("search"),
        .args = {{QStringLiteral("q"), untyped(R"("rust")")}, {QStringLiteral("n"), untyped("2")}},
        .result = untyped(R"({"hits":[1]})"),
        .status = ToolCallDetail::Status::approved,
    }};
    // The 7 in ["f1",7,"f2"] is no text and is skipped without losing its neighbours. Nothing but
    // ids is known at this point, so the id also serves as the name.
    expected.attachments = QList<FileAttachmentDetail>{{.id = QStringLiteral("f1"), .name = QStringLiteral("f1")},
        {.id = QStringLiteral("f2"), .name = QStringLiteral("f2")}};
    expected.generatedFiles = QList<GeneratedFile>{{.id = QStringLiteral("g1"),
        .name = QStringLiteral("chart.png"),
        .url = QUrl(QStringLiteral("https://files.example/g1")),
        .kind = GeneratedFile::Kind::image}};
    expected.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    expected.origin.edit().authorId = QStringLiteral("r1");
    expected.origin.edit().authorType = QStringLiteral("agent");
    // Comes from "_quorell_agent_source_v1", which must be the boolean true: the text "true"
    // leaves the flag off, as the next test shows.
    expected.origin.edit().isTrustedTaskSource = true;
    expected.origin.edit().parentMessageId = QStringLiteral("m0");
    expected.isIntermediate = true;
    expected.isError = true;
    // The label arrives as " Add a key " and is trimmed on the way.
    expected.recoveryActions = {ProviderRecoveryAction{.kind = ProviderRecoveryAction::Kind::addProvider,
        .label = QStringLiteral("Add a key"),
        .deepLink = QUrl(recoveryLink)}};
    expected.errorCode = QStringLiteral("provider_auth");
    expected.failedProvider = QStringLiteral("openai");
    expected.turnId = QStringLiteral("turn-1");
    expected.agentRunId = QStringLiteral("run-1");
    expected.isStopLine = true;
    expected.stopLine = QStringLiteral("Stopped");
    EXPECT_EQ(EnhancedChatMessage::fromChatMessage(message), expected);
}

TEST(EnhancedChatMessageMapping, MissingOrMistypedMetadataLeavesFieldsAbsent)
{
    // A null pointer stands for a message without a "metadata" key. The third document gives every
    // key a value of the wrong type, which shows that nothing is converted: the text "true" and
    // the number 1 are not read as true, and the text "f1" is not taken for a list of one id.
    const char *metadata[] = {
        nullptr,
        "{}",
        R"({"model":7,"provider_used":false,"thoughts":"think","tool_calls":{"name":"x"},)"
        R"("generated_files":{"id":"g","name":"n"},"recovery_actions":"add","_quorell_agent_source_v1":"true",)"
        R"("is_error":"true","error_code":1,"failed_provider":[],"turn_id":{},"agent_run_id":2.5,)"
        R"("is_local_cancelled":1,"stop_line":true,"is_intermediate":"yes","file_attachment_ids":"f1"})",
        // Empty lists give nothing either.
        R"({"thoughts":[],"tool_calls":[],"generated_files":[],"recovery_actions":[],"file_attachment_ids":[]})",
        // A list of the wrong elements: thoughts and tool calls need every element right.
        R"({"thoughts":["a",1],"tool_calls":[{"name":"x"},"y"],"generated_files":[1,"a"],"recovery_actions":[[]]})",
    };
    for (const char *m : metadata) {
        SCOPED_TRACE(m ? m : "no metadata");
        // The null pointer becomes a null array, which makes backendMessage leave the key out,
        // whereas "{}" keeps the key with nothing inside. In the last document the file and action
        // lists hold no usable entry, and a list with nothing left counts as absent.
        EXPECT_EQ(mappedMetadata(m ? QByteArray(m) : QByteArray()), plainMapped());
    }
    // Without a total, token usage gives no count.
    const ChatMessage noTotal = backendMessage({}, R"(,"token_usage":{"prompt_tokens":3})");
    // Token usage is a member of the message and not of its metadata, so it goes in through
    // "extra".
    EXPECT_EQ(EnhancedChatMessage::fromChatMessage(noTotal), plainMapped());
}

TEST(EnhancedChatMessageMapping, AgentNameFallsBackToTheAccessKey)
{
    struct Case
    {
        const char *metadata;
        std::optional<QString> agentRole;
    };
    // A "role_name" of the wrong type counts as missing, so {"role_name":3} moves on to the key.
    // An access key object without a usable label still gives the general wording, while a
    // "via_key" that is not an object gives no name at all.
    const Case cases[] = {
        {R"({"role_name":"Writer","via_key":{"label":"CI"}})", QStringLiteral("Writer")},
        {R"({"via_key":{"label":"CI bot"}})", u8("Key “CI bot”")},
        {R"({"role_name":3,"via_key":{"label":"CI"}})", u8("Key “CI”")},
        {R"({"via_key":{"label":""}})", QStringLiteral("An access key")},
        {R"({"via_key":{"label":5}})", QStringLiteral("An access key")},
        {R"({"via_key":{}})", QStringLiteral("An access key")},
        {R"({"via_key":"CI"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.metadata);
        EXPECT_EQ(mappedMetadata(c.metadata).agentRole, c.agentRole);
    }
}

TEST(EnhancedChatMessageMapping, ToolCallsKeepTheirIndexAndReadTheirStatus)
{
    using Status = ToolCallDetail::Status;
    // The second element has no name and is dropped, but it still uses up its index. That is why
    // the ids below go from "m1-tool-0" straight to "m1-tool-2", and why a position in the mapped
    // list is not the number in the id.
    const EnhancedChatMessage message = mappedMetadata(R"({"tool_calls":[)"
                                                       R"({"name":"a","status":"COMPLETED","args":"not a dictionary"},)"
                                                       R"({"status":"failed"},)"
                                                       R"({"name":"c","status":"weird"},)"
                                                       R"({"name":"d"},)"
                                                       R"({"name":"e","result":null},)"
                                                       R"({"name":"f","status":"Rejected","error":"denied"},)"
                                                       R"({"name":"g","status":3,"result":"ok","error":{"why":1}},)"
                                                       R"({"name":"h","status":"pending","result":"ok"}]})");
    ASSERT_TRUE(message.toolCalls);
    struct Expected
    {
        const char *id;
        Status status;
    };
    // A known status text is taken in any case, and "h" stays pending although it has a result.
    // The unknown text "weird" reads as completed. Without a status the result key decides: "d"
    // has none and is pending, while "e" has one, if only null, and is completed.
    const Expected expected[] = {{"m1-tool-0", Status::completed}, {"m1-tool-2", Status::completed},
        {"m1-tool-3", Status::pending}, {"m1-tool-4", Status::completed}, {"m1-tool-5", Status::rejected},
        {"m1-tool-6", Status::completed}, {"m1-tool-7", Status::pending}};
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists
    // and would read past the end of the array.
    ASSERT_EQ(message.toolCalls->size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < message.toolCalls->size(); ++i) {
        const ToolCallDetail &call = message.toolCalls->at(i);
        SCOPED_TRACE(call.name.toStdString());
        EXPECT_EQ(call.id, QLatin1String(expected[i].id));
        EXPECT_EQ(call.status, expected[i].status);
        // The text given as "args" for "a" is treated like missing arguments: the map is empty and
        // the call itself is kept.
        EXPECT_TRUE(call.args.isEmpty());
    }
    // Positions here are those of the mapped list. Index 4 is "f" and index 5 is "g", since the
    // nameless element is gone.
    EXPECT_EQ(message.toolCalls->at(4).error, QStringLiteral("denied"));
    // Only a text counts as an error.
    EXPECT_EQ(message.toolCalls->at(5).error, std::nullopt);
    EXPECT_EQ(message.toolCalls->at(5).result, untyped(R"("ok")"));
    // A known status does not bring a result with it: "a" is completed and has none.
    EXPECT_EQ(message.toolCalls->at(0).result, std::nullopt);

    // No element with a name: no list at all.
    EXPECT_EQ(mappedMetadata(R"({"tool_calls":[{"status":"failed"}]})").toolCalls, std::nullopt);
}

TEST(EnhancedChatMessageMapping, GeneratedFilesAndRecoveryActionsSkipBadEntries)
{
    const QByteArray link = recoveryLink.toUtf8();
    // File "a" keeps its place although its link cannot be parsed, and the link is simply absent.
    // An empty link, as in "d", is treated the same way. An entry lacking a name or an id is
    // dropped. Among the actions, "use_account" and "edit_provider" are refused because the shared
    // link leads to adding a provider, 17 is no dictionary, and an empty label is not accepted.
    const EnhancedChatMessage message =
        mappedMetadata(R"({"generated_files":[)"
                       R"({"id":"a","name":"a.pdf","kind":"Image","url":"http://exa mple/%zz"},)"
                       R"("not a dictionary",)"
                       R"({"id":"b"},)"
                       R"({"name":"c.txt"},)"
                       R"({"id":"d","name":"d.png","kind":"image","url":""},)"
                       R"({"id":"e","name":"e.txt","kind":2,"url":"https://files.example/e"}],)"
                       R"("recovery_actions":[)"
                       R"({"kind":"use_account","label":"Use it","deep_link":")"
            + link
            + R"("},)"
              R"({"kind":"edit_provider","label":"Second","deep_link":")"
            + link
            + R"("},)"
              R"(17,)"
              R"({"kind":"add_provider","label":"Third","deep_link":")"
            + link
            + R"("},)"
              R"({"kind":"add_provider","label":"","deep_link":")"
            + link
            + R"("},)"
              R"({"kind":"add_provider","label":"Fourth","deep_link":")"
            + link + R"("}]})");

    using Kind = GeneratedFile::Kind;
    // An entry without .url expects an absent link. "Image" with a capital and the number 2 both
    // give the plain file kind, so neither costs the entry its place.
    EXPECT_EQ(message.generatedFiles.toOptional(),
        (QList<GeneratedFile>{
            {.id = QStringLiteral("a"), .name = QStringLiteral("a.pdf"), .kind = Kind::file},
            {.id = QStringLiteral("d"), .name = QStringLiteral("d.png"), .kind = Kind::image},
            {.id = QStringLiteral("e"),
                .name = QStringLiteral("e.txt"),
                .url = QUrl(QStringLiteral("https://files.example/e")),
                .kind = Kind::file},
        }));
    // Both surviving actions have the same kind and link, so the label is what tells them apart.
    QStringList labels;
    for (const ProviderRecoveryAction &action : message.recoveryActions)
        labels.append(action.label);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Third"), QStringLiteral("Fourth")}));
}

TEST(EnhancedChatMessageMapping, ContentLosesClosedMarkupOnly)
{
    struct Case
    {
        const char *content;
        const char *mapped;
    };
    // Text left around removed markup is trimmed, so the space before "Found it" goes as well.
    // Content that was nothing but markup becomes empty, and the message is still mapped.
    const Case cases[] = {
        {"<thought>only thinking</thought>", ""},
        {"[TOOL_CALL: search][/TOOL_CALL] Found it", "Found it"},
        // Still open: a stored message keeps it.
        {"Answer <thought>half", "Answer <thought>half"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        ChatMessage message = backendMessage({});
        message.content = u8(c.content);
        EXPECT_EQ(EnhancedChatMessage::fromChatMessage(message).content, u8(c.mapped));
    }
}

TEST(EnhancedChatMessageMapping, SealedTextIsKeptAsItCame)
{
    ChatMessage message = backendMessage({}, R"(,"is_encrypted":true)");
    // The outer spaces and the run of line breaks are there to catch any clean-up. Changing even
    // one character of a sealed text could make it impossible to open.
    message.content = QStringLiteral(" c2VhbGVk\n\n\n ");
    const EnhancedChatMessage mapped = EnhancedChatMessage::fromChatMessage(message);
    EXPECT_TRUE(mapped.isEncrypted);
    EXPECT_EQ(mapped.content, message.content);
}
