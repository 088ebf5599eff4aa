#include "api/client/APIError.h"
#include "api/messages/CreateMessageRequest.h"
#include "api/messages/MessagesAPI.h"
#include "models/chat/ChatMessage.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

const EndpointPolicy messagesKeySent{.requiresAuth = true, .includeEncryptionKey = true};

} // namespace

TEST(MessagesAPI, RequestBuilders)
{
    const EndpointPolicy page{.requiresAuth = true,
        .includeEncryptionKey = true,
        .decodeMode = APIDecodeMode::resilientArray};
    expectSpecCases({
        {MessagesAPI::listMessagesSpec(u8("t"), 50, std::nullopt, page), "/threads/t/messages?limit=50",
            HTTPMethod::get, page},
        {MessagesAPI::listMessagesSpec(u8("t"), 50, u8(""), page), "/threads/t/messages?limit=50", HTTPMethod::get,
            page},
        {MessagesAPI::listMessagesSpec(u8("t/1"), 50, u8("m-9"), page), "/threads/t%2F1/messages?limit=50&before=m-9",
            HTTPMethod::get, page},
        {MessagesAPI::listMessagesSpec(u8("t"), 10, u8("a&limit=1=b"), page),
            "/threads/t/messages?limit=10&before=a%26limit%3D1%3Db", HTTPMethod::get, page},
        {MessagesAPI::listMessagesSpec(u8("t"), std::numeric_limits<qint64>::max(), std::nullopt, page),
            "/threads/t/messages?limit=9223372036854775807", HTTPMethod::get, page},
    });

    const APIRequestSpec get = MessagesAPI::getMessageSpec(u8("m 1"));
    EXPECT_EQ(get.path, u8("/messages/m%201"));
    EXPECT_EQ(get.method, HTTPMethod::get);
    EXPECT_EQ(get.policy, messagesKeySent);

    const APIRequestSpec create = MessagesAPI::createMessageSpec(u8("t?1"));
    EXPECT_EQ(create.path, u8("/threads/t%3F1/messages"));
    EXPECT_EQ(create.method, HTTPMethod::post);
    EXPECT_EQ(create.policy, messagesKeySent);
}

TEST(MessagesAPI, UserMessage)
{
    EXPECT_EQ(MessagesAPI::CreateMessageRequest::userMessage(u8("hi"), std::nullopt, {}).toJson(),
        object(R"({"content": "hi", "role": "user"})"));
    EXPECT_EQ(MessagesAPI::CreateMessageRequest::userMessage(u8("hi"), u8("p"), {u8("f1"), u8("f2")}).toJson(),
        object(R"({"content": "hi", "role": "user", "parent_message_id": "p",
                   "metadata": {"file_attachment_ids": ["f1", "f2"]}})"));
}

using MessagesAPIWire = APIClientFixture;

TEST_F(MessagesAPIWire, CreateSendsTheBodyWithTheKey)
{
    backend.on("POST", "/api/v1/threads/{id}/messages")
        .always(fake::Reply::json(object(R"({"id": "m1", "thread_id": "t/1", "role": "user", "content": "hi",
            "created_at": "2026-01-01T00:00:00Z"})")));

    MessagesAPI::CreateMessageRequest body = MessagesAPI::CreateMessageRequest::userMessage(u8("hi"), std::nullopt, {});
    body.clearWyrleDraft = DraftsAPI::SentStamp::Fields::Clear{.wyrleId = u8("w"),
        .typedAt = u8("2025-03-01T09:30:05.250Z"),
        .clientNow = u8("2025-03-01T09:31:00.000Z")};
    const ChatMessage message = runTask(client->request<ChatMessage>(MessagesAPI::createMessageSpec(u8("t/1")), body));
    EXPECT_EQ(message.id, u8("m1"));
    const fake::Request &post = sent();
    EXPECT_EQ(post.target, "/api/v1/threads/t%2F1/messages");
    EXPECT_EQ(object(post.body), body.toJson());
    EXPECT_EQ(post.header("X-Wyrle-Key"), key.toLatin1());

    // A write with the key "sent" fails when the key cannot be had.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const auto refused = apiErrorOf(client->request<ChatMessage>(MessagesAPI::createMessageSpec(u8("t")), body));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(MessagesAPIWire, PageCursorCannotAddParameters)
{
    backend.on("GET", "/api/v1/threads/{id}/messages").always(fake::Reply::json(QJsonArray{}));
    const EndpointPolicy page{.requiresAuth = true,
        .includeEncryptionKey = true,
        .decodeMode = APIDecodeMode::resilientArray};

    runTask(client->requestArray<ChatMessage>(MessagesAPI::listMessagesSpec(u8("t"), 20, u8("x&y=z"), page)));
    EXPECT_EQ(sent().target, "/api/v1/threads/t/messages?limit=20&before=x%26y%3Dz");
}
