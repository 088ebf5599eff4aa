#include "api/messages/CreateMessageRequest.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(CreateMessageRequestBody, WritesOptionalFieldsOnlyWhenSet)
{
    MessagesAPI::CreateMessageRequest request{.content = u8("hello"), .role = u8("user")};
    EXPECT_EQ(request.toJson(), object(R"({"content": "hello", "role": "user"})"));

    request.parentMessageId = u8("m0");
    request.metadata = QMap<QString, AnyCodable>{{u8("k"), AnyCodable{AnyCodable::Array{AnyCodable{qint64(1)}}}}};
    request.clearWyrleDraft = DraftsAPI::SentStamp::Fields::Clear{.wyrleId = u8("w"),
        .typedAt = u8("2025-03-01T09:30:05.250Z"),
        .clientNow = u8("2025-03-01T09:31:00.000Z")};
    EXPECT_EQ(request.toJson(), object(R"({"content": "hello", "role": "user", "parent_message_id": "m0",
        "metadata": {"k": [1]},
        "clear_wyrle_draft": {"wyrle_id": "w", "typed_at": "2025-03-01T09:30:05.250Z",
                              "client_now": "2025-03-01T09:31:00.000Z"}})"));
}
