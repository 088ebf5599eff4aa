// How a failed turn can be run again, read from the message that reports it.

#include "models/turn/FailedTurnRetryIdentity.h"

#include "base/json/Document.h"
#include "models/activity/ActivityResponse.h"
#include "models/chat/ChatMessage.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;
using test::u8;

namespace {

const QString retryUser = QStringLiteral("user-1");

const QByteArray noMetadata;

// An assistant message "m1" of thread "t1" with the given metadata, or
// without metadata when it is null.
ChatMessage retryFailureMessage(const QByteArray &metadata, const char *id = "m1")
{
    QByteArray json = QByteArray(R"({"id":")") + id + R"(","thread_id":"t1","role":"assistant","content":"Failed")";
    if (!metadata.isNull())
        json += R"(,"metadata":)" + metadata;
    return json::decode<ChatMessage>(json + "}");
}

// The local failure message a lost worker leaves.
const char *const lostWorkerMetadata = R"({"is_local_failure":true,"is_error":true,"error_code":"worker_lost",)"
                                       R"("invoker_user_id":"user-1","turn_id":"turn-1","agent_run_id":"run-1"})";

// The backend's error message of a turn the provider refused.
const char *const providerFailureMetadata =
    R"({"is_error":true,"error_code":"provider_invalid_key","failed_provider":"openai",)"
    R"("invoker_user_id":"user-1","turn_id":"turn-1","agent_run_id":"run-1","role_id":"role-1",)"
    R"("source_message_id":"msg-0"})";

// The metadata with one entry replaced (or dropped when value is null).
QByteArray withEntry(const char *metadata, const char *key, const char *value)
{
    QJsonObject object = test::object(metadata);
    if (value)
        object.insert(QString::fromLatin1(key), QJsonDocument::fromJson(value).object().value(QStringLiteral("v")));
    else
        object.remove(QString::fromLatin1(key));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<FailedTurnRetryIdentity> lostWorker(const QList<ChatMessage> &messages,
    const std::optional<QString> &user = retryUser)
{
    return FailedTurnRetryIdentity::forLostWorker(QStringLiteral("m1"), messages, user);
}

std::optional<FailedTurnRetryIdentity> providerFailure(const QList<ChatMessage> &messages,
    const std::optional<QString> &user = retryUser)
{
    return FailedTurnRetryIdentity::forProviderFailure(QStringLiteral("m1"), messages, user);
}

struct RetryEntryCase
{
    const char *name;
    const char *key;
    // {"v": value} as JSON, or null to drop the entry.
    const char *value;
};

// What providerFailureMetadata reads as.
FailedTurnRetryIdentity providerIdentity()
{
    return FailedTurnRetryIdentity{
        .kind = FailureRetryKind::providerFailure,
        .failureMessageId = QStringLiteral("m1"),
        .threadId = QStringLiteral("t1"),
        .failedTurnId = QStringLiteral("turn-1"),
        .sourceTurnId = QStringLiteral("run-1"),
        .invokerUserId = retryUser,
        .roleId = QStringLiteral("role-1"),
        .sourceMessageId = QStringLiteral("msg-0"),
    };
}

} // namespace

TEST(FailedTurnRetryIdentity, LostWorkerIsReadFromTheLocalFailureMessage)
{
    const FailedTurnRetryIdentity expected{
        .kind = FailureRetryKind::lostWorker,
        .failureMessageId = QStringLiteral("m1"),
        .threadId = QStringLiteral("t1"),
        .failedTurnId = QStringLiteral("turn-1"),
        .sourceTurnId = QStringLiteral("run-1"),
        .invokerUserId = retryUser,
        .roleId = QString(),
        .sourceMessageId = std::nullopt,
    };
    const ChatMessage other = retryFailureMessage(providerFailureMetadata, "m0");
    EXPECT_EQ(lostWorker({other, retryFailureMessage(lostWorkerMetadata)}), expected);
    // Ids are taken as they are written.
    EXPECT_EQ(lostWorker({retryFailureMessage(withEntry(lostWorkerMetadata, "turn_id", R"({"v":" turn-1 "})"))})
                  ->failedTurnId,
        u8(" turn-1 "));
    // A lost worker is no provider failure.
    EXPECT_EQ(providerFailure({retryFailureMessage(lostWorkerMetadata)}), std::nullopt);
}

TEST(FailedTurnRetryIdentity, LostWorkerNeedsEveryCondition)
{
    EXPECT_EQ(lostWorker({retryFailureMessage(lostWorkerMetadata)}, std::nullopt), std::nullopt);
    EXPECT_EQ(lostWorker({retryFailureMessage(lostWorkerMetadata, "m2")}), std::nullopt);
    EXPECT_EQ(lostWorker({retryFailureMessage(noMetadata)}), std::nullopt);
    ChatMessage userMessage = retryFailureMessage(lostWorkerMetadata);
    userMessage.role = QStringLiteral("user");
    EXPECT_EQ(lostWorker({userMessage}), std::nullopt);
    // Only the first message with the id is examined.
    EXPECT_EQ(lostWorker({retryFailureMessage(noMetadata), retryFailureMessage(lostWorkerMetadata)}), std::nullopt);

    const RetryEntryCase cases[] = {
        {"not a local failure", "is_local_failure", R"({"v":false})"},
        {"local failure flag as text", "is_local_failure", R"({"v":"true"})"},
        {"another error", "error_code", R"({"v":"provider_invalid_key"})"},
        {"error code in another case", "error_code", R"({"v":"WORKER_LOST"})"},
        {"no error code", "error_code", nullptr},
        {"another user's turn", "invoker_user_id", R"({"v":"user-2"})"},
        {"invoker not trimmed", "invoker_user_id", R"({"v":" user-1"})"},
        {"no invoker", "invoker_user_id", nullptr},
        {"no turn id", "turn_id", nullptr},
        {"turn id as a number", "turn_id", R"({"v":7})"},
        {"no agent run id", "agent_run_id", nullptr},
    };
    for (const RetryEntryCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lostWorker({retryFailureMessage(withEntry(lostWorkerMetadata, c.key, c.value))}), std::nullopt);
    }
}

TEST(FailedTurnRetryIdentity, ProviderFailureIsReadFromTheBackendsErrorMessage)
{
    const FailedTurnRetryIdentity expected = providerIdentity();

    EXPECT_EQ(providerFailure({retryFailureMessage(providerFailureMetadata)}), expected);

    // Ids are trimmed; a missing or blank run and source message fall back.
    const struct
    {
        const char *name;
        QByteArray metadata;
        std::function<void(FailedTurnRetryIdentity &)> change;
    } cases[] = {
        {"turn id with blanks", withEntry(providerFailureMetadata, "turn_id", R"({"v":" turn-1\n"})"),
            [](FailedTurnRetryIdentity &) {}},
        {"role id with blanks", withEntry(providerFailureMetadata, "role_id", R"({"v":"\trole-1 "})"),
            [](FailedTurnRetryIdentity &) {}},
        {"no agent run id", withEntry(providerFailureMetadata, "agent_run_id", nullptr),
            [](FailedTurnRetryIdentity &id) { id.sourceTurnId = QStringLiteral("turn-1"); }},
        {"blank agent run id", withEntry(providerFailureMetadata, "agent_run_id", R"({"v":"  "})"),
            [](FailedTurnRetryIdentity &id) { id.sourceTurnId = QStringLiteral("turn-1"); }},
        {"no source message", withEntry(providerFailureMetadata, "source_message_id", nullptr),
            [](FailedTurnRetryIdentity &id) { id.sourceMessageId.reset(); }},
        {"blank source message", withEntry(providerFailureMetadata, "source_message_id", R"({"v":" "})"),
            [](FailedTurnRetryIdentity &id) { id.sourceMessageId.reset(); }},
        {"no failed provider", withEntry(providerFailureMetadata, "failed_provider", nullptr),
            [](FailedTurnRetryIdentity &) {}},
        {"a local failure flag changes nothing",
            withEntry(providerFailureMetadata, "is_local_failure", R"({"v":true})"), [](FailedTurnRetryIdentity &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FailedTurnRetryIdentity changed = expected;
        c.change(changed);
        EXPECT_EQ(providerFailure({retryFailureMessage(c.metadata)}), changed);
    }
}

TEST(FailedTurnRetryIdentity, ProviderFailureNeedsEveryCondition)
{
    EXPECT_EQ(providerFailure({retryFailureMessage(providerFailureMetadata)}, std::nullopt), std::nullopt);
    EXPECT_EQ(providerFailure({retryFailureMessage(providerFailureMetadata, "m2")}), std::nullopt);
    EXPECT_EQ(providerFailure({retryFailureMessage(noMetadata)}), std::nullopt);
    ChatMessage userMessage = retryFailureMessage(providerFailureMetadata);
    userMessage.role = QStringLiteral("user");
    EXPECT_EQ(providerFailure({userMessage}), std::nullopt);
    EXPECT_EQ(providerFailure({retryFailureMessage(noMetadata), retryFailureMessage(providerFailureMetadata)}),
        std::nullopt);

    const RetryEntryCase cases[] = {
        {"not an error", "is_error", R"({"v":false})"},
        {"error flag as text", "is_error", R"({"v":"true"})"},
        {"no error flag", "is_error", nullptr},
        {"no error code", "error_code", nullptr},
        {"not a provider-setup code", "error_code", R"({"v":"turn_runtime_timeout"})"},
        {"error code as a number", "error_code", R"({"v":401})"},
        {"another user's turn", "invoker_user_id", R"({"v":"user-2"})"},
        {"invoker not trimmed", "invoker_user_id", R"({"v":"user-1 "})"},
        {"no invoker", "invoker_user_id", nullptr},
        {"no turn id", "turn_id", nullptr},
        {"blank turn id", "turn_id", R"({"v":" \n"})"},
        {"no role", "role_id", nullptr},
        {"blank role", "role_id", R"({"v":"   "})"},
        {"role as a number", "role_id", R"({"v":3})"},
    };
    for (const RetryEntryCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(providerFailure({retryFailureMessage(withEntry(providerFailureMetadata, c.key, c.value))}),
            std::nullopt);
    }
}

TEST(FailedTurnRetryIdentity, EqualOnlyWhenEveryFieldIsEqual)
{
    const FailedTurnRetryIdentity base = providerIdentity();

    const std::function<void(FailedTurnRetryIdentity &)> changes[] = {
        [](FailedTurnRetryIdentity &id) { id.kind = FailureRetryKind::lostWorker; },
        [](FailedTurnRetryIdentity &id) { id.failureMessageId.reset(); },
        [](FailedTurnRetryIdentity &id) { id.threadId = QStringLiteral("t2"); },
        [](FailedTurnRetryIdentity &id) { id.failedTurnId = QStringLiteral("turn-2"); },
        [](FailedTurnRetryIdentity &id) { id.sourceTurnId = QStringLiteral("run-2"); },
        [](FailedTurnRetryIdentity &id) { id.invokerUserId = QStringLiteral("user-2"); },
        [](FailedTurnRetryIdentity &id) { id.roleId = QString(); },
        [](FailedTurnRetryIdentity &id) { id.sourceMessageId.reset(); },
    };
    EXPECT_EQ(base, base);
    for (size_t index = 0; index < std::size(changes); ++index) {
        SCOPED_TRACE(index);
        FailedTurnRetryIdentity changed = base;
        changes[index](changed);
        EXPECT_NE(changed, base);
    }

    // An absent id equals only an absent one, not an empty one.
    FailedTurnRetryIdentity absent = base;
    absent.sourceMessageId.reset();
    FailedTurnRetryIdentity empty = base;
    empty.sourceMessageId = QString();
    EXPECT_NE(absent, empty);
}

namespace {

ActivityAgentReply activityFailureReply()
{
    ActivityAgentReply reply;
    reply.threadId = QStringLiteral("thread-1");
    reply.lastReplyIsError = true;
    reply.lastReplyErrorCode = QStringLiteral("provider_invalid_key");
    reply.lastReplyFailedProvider = QStringLiteral("openai");
    reply.lastReplyTurnId = QStringLiteral(" turn-1\n");
    reply.lastReplyAgentRunId = QStringLiteral("run-1");
    reply.lastReplyInvokerUserId = QStringLiteral("user-1");
    reply.lastReplyRoleId = QStringLiteral("\trole-1 ");
    reply.lastReplySourceMessageId = QStringLiteral(" message-1 ");
    return reply;
}

} // namespace

TEST(FailedTurnRetryIdentity, ActivityReplyGivesTheProviderFailureOfItsThread)
{
    const std::optional<QString> user = QStringLiteral("user-1");
    FailedTurnRetryIdentity expected;
    expected.kind = FailureRetryKind::providerFailure;
    expected.threadId = QStringLiteral("thread-1");
    expected.failedTurnId = QStringLiteral("turn-1");
    expected.sourceTurnId = QStringLiteral("run-1");
    expected.invokerUserId = QStringLiteral("user-1");
    expected.roleId = QStringLiteral("role-1");
    expected.sourceMessageId = QStringLiteral("message-1");
    EXPECT_EQ(FailedTurnRetryIdentity::forActivityReply(activityFailureReply(), user), expected);

    const struct
    {
        const char *name;
        std::function<void(ActivityAgentReply &)> change;
        std::function<void(FailedTurnRetryIdentity &)> expect;
    } kept[] = {
        {"no agent run: the trimmed turn", [](ActivityAgentReply &r) { r.lastReplyAgentRunId.reset(); },
            [](FailedTurnRetryIdentity &id) { id.sourceTurnId = QStringLiteral("turn-1"); }},
        {"blank agent run: the trimmed turn", [](ActivityAgentReply &r) { r.lastReplyAgentRunId = u8(" "); },
            [](FailedTurnRetryIdentity &id) { id.sourceTurnId = QStringLiteral("turn-1"); }},
        {"blank source message", [](ActivityAgentReply &r) { r.lastReplySourceMessageId = u8("\n"); },
            [](FailedTurnRetryIdentity &id) { id.sourceMessageId.reset(); }},
    };
    for (const auto &c : kept) {
        SCOPED_TRACE(c.name);
        ActivityAgentReply reply = activityFailureReply();
        c.change(reply);
        FailedTurnRetryIdentity changed = expected;
        c.expect(changed);
        EXPECT_EQ(FailedTurnRetryIdentity::forActivityReply(reply, user), changed);
    }

    const struct
    {
        const char *name;
        std::function<void(ActivityAgentReply &)> change;
    } refused[] = {
        {"not an error", [](ActivityAgentReply &r) { r.lastReplyIsError = false; }},
        {"not a provider-setup code", [](ActivityAgentReply &r) { r.lastReplyErrorCode = u8("rate_limited"); }},
        {"no code", [](ActivityAgentReply &r) { r.lastReplyErrorCode.reset(); }},
        {"another invoker", [](ActivityAgentReply &r) { r.lastReplyInvokerUserId = u8("user-2"); }},
        {"no invoker", [](ActivityAgentReply &r) { r.lastReplyInvokerUserId.reset(); }},
        {"blank turn", [](ActivityAgentReply &r) { r.lastReplyTurnId = u8("  "); }},
        {"blank role", [](ActivityAgentReply &r) { r.lastReplyRoleId = u8(" \t"); }},
        {"no role", [](ActivityAgentReply &r) { r.lastReplyRoleId.reset(); }},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        ActivityAgentReply reply = activityFailureReply();
        c.change(reply);
        EXPECT_EQ(FailedTurnRetryIdentity::forActivityReply(reply, user), std::nullopt);
    }
    EXPECT_EQ(FailedTurnRetryIdentity::forActivityReply(activityFailureReply(), std::nullopt), std::nullopt);
}
