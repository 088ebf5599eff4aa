// A thread as one Markdown document: which messages go in, who each is
// attributed to, and the heading text.

#include "models/chat/ThreadMarkdownDocument.h"

#include "base/json/Document.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadMarkdownExportError.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// A message of thread t1 with the given role and content, and extra members
// spliced in after them (metadata, author_id).
ChatMessage markdownMessage(const char *role, const char *content, const char *extra = "")
{
    // The content is wrapped in an array because QJsonDocument takes only an array or object at
    // the top; cutting the brackets off ["Hi"] leaves the quoted, escaped string. Role and extra
    // go in raw, so extra must be valid JSON members beginning with a comma.
    return json::decode<ChatMessage>(QByteArray(R"({"id":"m","thread_id":"t1","role":")") + role + R"(","content":)"
        + QJsonDocument(QJsonArray{u8(content)}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + extra + "}");
}

// The mixed-case user id lets the author cases below show that ids match whatever their letter
// case.
const ThreadMarkdownExportIdentity markdownExporter{.firebaseUserId = QStringLiteral("uid-1"),
    .userId = QStringLiteral("User-1"),
    .userLabel = QStringLiteral("Ada")};

Role markdownRole(const char *id, const char *name)
{
    Role role;
    role.id = u8(id);
    role.name = u8(name);
    return role;
}

WyrleMember markdownMember(const char *userId, std::optional<QString> name, std::optional<QString> email)
{
    WyrleMember member;
    member.userId = u8(userId);
    member.name = std::move(name);
    member.email = std::move(email);
    return member;
}

ThreadMarkdownAttribution sharedAttribution()
{
    // List order matters: "Agent-A" and "agent-a" are one id, as are "USER-3" and "User-3", and
    // the first entry has to win. One role has an empty name, one member only an e-mail, and one
    // neither. The flag marks a shared wyrle, and the last argument names agents that no role
    // matches.
    return ThreadMarkdownAttribution::make(markdownExporter,
        {markdownRole("Agent-A", "Planner"), markdownRole("agent-a", "Shadow"), markdownRole("agent-e", "")},
        {markdownMember("user-2", QStringLiteral("Grace"), QStringLiteral("grace@example.com")),
            markdownMember("USER-3", QStringLiteral(""), QStringLiteral("lin@example.com")),
            markdownMember("user-4", std::nullopt, QStringLiteral("")),
            markdownMember("User-3", QStringLiteral("Second"), std::nullopt)},
        true, QStringLiteral("Thread agent"));
}

Thread markdownThread(std::optional<QString> title)
{
    Thread thread;
    thread.id = QStringLiteral("t1");
    thread.title = std::move(title);
    return thread;
}

} // namespace

TEST(ThreadMarkdownDocument, HeadingTextEscapesMarkdownAndCollapsesWhiteSpace)
{
    // Markdown punctuation gets a backslash, while &, < and > become entities. Line breaks must
    // collapse to a space because a heading ends with its line, and text that is blank after
    // trimming becomes "Untitled".
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"v1.2 (draft) #3", R"(v1\.2 \(draft\) \#3)"},
        {"R&D <team>", "R&amp;D &lt;team&gt;"},
        {R"(a\b)", R"(a\\b)"},
        {"`*_{}[]()#+-.!|", R"(\`\*\_\{\}\[\]\(\)\#\+\-\.\!\|)"},
        {"  first line\n\tsecond  line \n", "first line second line"},
        {" \n\t ", "Untitled"},
        {"", "Untitled"},
        {"Café ☕", "Café ☕"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(markdownHeadingText(u8(c.text)), u8(c.expected)) << c.text;
}

TEST(ThreadMarkdownDocument, AttributesUserMessagesByWyrleKind)
{
    const ThreadMarkdownAttribution shared = sharedAttribution();
    // A personal wyrle loads no members.
    const ThreadMarkdownAttribution personal =
        ThreadMarkdownAttribution::make(markdownExporter, {}, {}, false, std::nullopt);
    // In a shared wyrle the sender is matched first to the exporter, then to a member's name, then
    // the e-mail, and ends as "Member". In a personal one each message is the exporter's, even
    // with another author_id.
    const struct
    {
        const char *extra;
        const char *sharedAuthor;
        const char *personalAuthor;
    } cases[] = {
        {R"(,"author_id":"user-1")", "Ada", "Ada"},                // the exporter, letter case aside
        {R"(,"author_id":"USER-2")", "Grace", "Ada"},              // a member, by name
        {R"(,"author_id":"user-3")", "lin@example.com", "Ada"},    // an empty name: the e-mail; first id kept
        {R"(,"author_id":"user-4")", "Member", "Ada"},             // neither
        {R"(,"author_id":"user-9")", "Member", "Ada"},             // no longer a member
        {R"(,"metadata":{"sender_id":"user-2"})", "Grace", "Ada"}, // the sender from metadata
        {R"(,"metadata":{"sender_id":7})", "Member", "Ada"},       // not text: no sender
        {"", "Member", "Ada"},
    };
    for (const auto &c : cases) {
        const ChatMessage message = markdownMessage("user", "Hi", c.extra);
        EXPECT_EQ(shared.author(message), u8(c.sharedAuthor)) << c.extra;
        EXPECT_EQ(personal.author(message), u8(c.personalAuthor)) << c.extra;
    }
}

TEST(ThreadMarkdownDocument, AttributesAgentRepliesInOrderOfPreference)
{
    const ThreadMarkdownAttribution attribution = sharedAttribution();
    // A role_name that is not blank wins, then a via_key object, then a role looked up by id, then
    // the fallback name. The id is author_id if present, else role_id: agent-z matches no role,
    // and agent-a is not tried after it. A via_key that is plain text is ignored. A matched role
    // with an empty name gives an empty author, not the fallback.
    const struct
    {
        const char *extra;
        const char *expected;
    } cases[] = {
        {R"(,"author_id":"agent-a","metadata":{"role_name":"  Writer \n","via_key":{"label":"Ops"}})", "Writer"},
        {R"(,"author_id":"agent-a","metadata":{"role_name":" ","via_key":{"label":"Ops"}})", "Key “Ops”"},
        {R"(,"metadata":{"via_key":{"label":""}})", "An access key"},
        {R"(,"metadata":{"via_key":{}})", "An access key"},
        {R"(,"metadata":{"via_key":{"label":5}})", "An access key"},
        {R"(,"metadata":{"via_key":"Ops","role_id":"AGENT-A"})", "Planner"}, // first of two equal ids kept
        {R"(,"author_id":"agent-a")", "Planner"},
        {R"(,"author_id":"agent-z","metadata":{"role_id":"agent-a"})", "Thread agent"}, // one id looked up
        {R"(,"author_id":"agent-e")", ""},
        {"", "Thread agent"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(attribution.author(markdownMessage("assistant", "Done", c.extra)), u8(c.expected)) << c.extra;

    // An empty fallback name counts as absent, and both end in "Agent".
    ThreadMarkdownAttribution withoutName = attribution;
    withoutName.fallbackAgentName = QString();
    EXPECT_EQ(withoutName.author(markdownMessage("assistant", "Done")), u8("Agent"));
    withoutName.fallbackAgentName.reset();
    EXPECT_EQ(withoutName.author(markdownMessage("assistant", "Done")), u8("Agent"));
}

TEST(ThreadMarkdownDocument, LaysOutReadableMessagesUnderTheirAuthors)
{
    // Two of the seven messages go in. The others are a system message, a reply that is nothing
    // but a thought, a failed one, an intermediate one and a blank user message. The last message
    // stays because its is_error is the text "true", not a boolean.
    const QList<ChatMessage> messages = {
        markdownMessage("user", "  Plan *the* week\n\n- one\n", R"(,"author_id":"user-1")"),
        markdownMessage("system", "Thread renamed"),
        markdownMessage("assistant", "<thought>hidden</thought>", R"(,"author_id":"agent-a")"),
        markdownMessage("assistant", "It failed", R"(,"metadata":{"is_error":true})"),
        markdownMessage("assistant", "Step", R"(,"metadata":{"is_intermediate":true})"),
        markdownMessage("user", " \n ", R"(,"author_id":"user-2")"),
        markdownMessage("assistant", "Before\n\n\n<thought>x</thought>\nAfter <thought>open",
            R"(,"author_id":"agent-e","metadata":{"is_error":"true"})"),
    };
    // Message text is copied untrimmed and sections are joined by a blank line, so the line break
    // after "- one" makes three in a row. Cutting the closed thought leaves the breaks on both
    // sides, 3 + 1 = 4, and an unclosed tag stays as text. The empty author name of agent-e turns
    // into "Untitled" as a heading.
    EXPECT_EQ(threadMarkdownDocument(markdownThread(u8("Week (1)")), sharedAttribution(), messages),
        u8("# Week \\(1\\)\n\n"
           "## Ada\n\n  Plan *the* week\n\n- one\n\n\n"
           "## Untitled\n\nBefore\n\n\n\nAfter <thought>open"));
}

TEST(ThreadMarkdownDocument, OneMessageEndsTheDocumentWithItsText)
{
    const QList<ChatMessage> messages = {markdownMessage("user", "Only", R"(,"author_id":"user-2")")};
    // Nothing follows the last message, not even a line break. An absent title and a blank one
    // give the same heading.
    EXPECT_EQ(threadMarkdownDocument(markdownThread(std::nullopt), sharedAttribution(), messages),
        u8("# Untitled\n\n## Grace\n\nOnly"));
    EXPECT_EQ(threadMarkdownDocument(markdownThread(u8(" \n")), sharedAttribution(), messages),
        u8("# Untitled\n\n## Grace\n\nOnly"));
}

TEST(ThreadMarkdownDocument, FailsAsEmptyWhenNothingQualifies)
{
    // One thread has no messages at all; in the other each message drops out for a different
    // reason: an error, a system role, only a tool call and a thought, and blank text.
    const QList<QList<ChatMessage>> threads = {
        {},
        {markdownMessage("assistant", "No key", R"(,"metadata":{"is_error":true})"),
            markdownMessage("system", "Joined"),
            markdownMessage("assistant", "[TOOL_CALL: search][/TOOL_CALL]\n<thought>t</thought>"),
            markdownMessage("user", "\n\t")},
    };
    for (const QList<ChatMessage> &messages : threads) {
        try {
            threadMarkdownDocument(markdownThread(u8("T")), sharedAttribution(), messages);
            // Without this line a call that returned normally would skip the catch block and let
            // the test pass.
            ADD_FAILURE() << "expected empty";
        } catch (const ThreadMarkdownExportError &error) {
            EXPECT_EQ(error.code(), ThreadMarkdownExportError::Code::empty);
            EXPECT_EQ(error.message(),
                u8("There aren’t any sent messages or completed replies to copy. "
                   "Your clipboard was left unchanged."));
        }
    }
}

TEST(ThreadMarkdownDocument, ReadableMessagesAreUserMessagesAndReplies)
{
    // A user message counts as readable even when empty; threadMarkdownDocument() drops blank user
    // text in a separate step. For a reply, blank text already makes it unreadable.
    EXPECT_TRUE(isThreadMarkdownReadable(markdownMessage("user", "")));
    EXPECT_TRUE(isThreadMarkdownReadable(markdownMessage("assistant", "Done")));
    EXPECT_FALSE(isThreadMarkdownReadable(markdownMessage("assistant", "Done", R"(,"metadata":{"is_error":true})")));
    EXPECT_FALSE(isThreadMarkdownReadable(markdownMessage("assistant", " ")));
    EXPECT_FALSE(isThreadMarkdownReadable(markdownMessage("system", "Done")));
}
