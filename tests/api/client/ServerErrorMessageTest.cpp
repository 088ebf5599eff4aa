/*
 * Checks how an error reply is read: serverErrorMessage picks a sentence from the JSON body, and
 * errorForStatus combines that body with the status into an APIError case. The flag both take
 * decides whether the error string inside detail may serve as the message.
 */
#include "api/client/APIError.h"
#include "api/client/ServerErrorMessage.h"

#include <gtest/gtest.h>

using namespace quorell;

// The order is error_description, error, then detail, and a value that is no string is passed over
// for the next. In an object under detail, message comes before error, and error counts only with
// the flag set. A top-level message key is not read.
TEST(ServerErrorMessage, FirstStringOfTheKnownKeys)
{
    const struct
    {
        const char *body;
        bool includesDetailError;
        std::optional<QString> message;
    } cases[] = {
        {R"({"error_description":"a","error":"b","detail":"c"})", false, QStringLiteral("a")},
        {R"({"error_description":1,"error":"b","detail":"c"})", false, QStringLiteral("b")},
        {R"({"error":null,"detail":"c"})", false, QStringLiteral("c")},
        {R"({"detail":{"message":"m","error":"e"}})", false, QStringLiteral("m")},
        {R"({"detail":{"error":"e"}})", false, std::nullopt},
        {R"({"detail":{"error":"e"}})", true, QStringLiteral("e")},
        {R"({"detail":{"message":7,"error":"e"}})", true, QStringLiteral("e")},
        {R"({"detail":["x"]})", true, std::nullopt},
        {R"({"message":"m"})", true, std::nullopt},
        {R"(["error"])", true, std::nullopt},
        {"<html>busy</html>", true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serverErrorMessage(c.body, c.includesDetailError), c.message) << c.body;
}

TEST(ServerErrorMessage, StatusesBecomeCases)
{
    // An empty result means some case other than RunKeyExpired, which keeps it apart from an
    // expired key with renewable false.
    const auto runKey = [](const char *body) -> std::optional<bool> {
        const APIError error = errorForStatus(409, body, false);
        if (const auto *expired = error.caseAs<apierror::RunKeyExpired>())
            return expired->renewable;
        return std::nullopt;
    };
    EXPECT_EQ(runKey(R"({"detail":{"error":"run_key_expired"}})"), true);
    EXPECT_EQ(runKey(R"({"detail":{"error":"run_key_expired","renewable":false}})"), false);
    // Only a JSON false turns renewable off; the string "false", null and a missing key leave it
    // true.
    EXPECT_EQ(runKey(R"({"detail":{"error":"run_key_expired","renewable":"false"}})"), true);
    EXPECT_EQ(runKey(R"({"detail":{"error":"run_key_expired","renewable":null}})"), true);
    EXPECT_EQ(runKey(R"({"error":"run_key_expired"})"), std::nullopt);
    EXPECT_EQ(runKey(R"({"detail":{"error":"other"}})"), std::nullopt);
    EXPECT_EQ(runKey("nope"), std::nullopt);

    // The code counts only inside detail. At the top level it is merely the message of an ordinary
    // HTTPError.
    const APIError topLevel = errorForStatus(409, R"({"error":"run_key_expired"})", false);
    ASSERT_NE(topLevel.caseAs<apierror::HTTPError>(), nullptr);
    EXPECT_EQ(topLevel.caseAs<apierror::HTTPError>()->statusCode, 409);
    EXPECT_EQ(topLevel.caseAs<apierror::HTTPError>()->message, QStringLiteral("run_key_expired"));

    // Status 401 wins over the run key code in the body.
    EXPECT_NE(errorForStatus(401, R"({"detail":{"error":"run_key_expired"}})", true).caseAs<apierror::Unauthorized>(),
        nullptr);
    const APIError serverError = errorForStatus(500, R"({"detail":{"error":"e"}})", true);
    EXPECT_EQ(serverError.message(), QStringLiteral("HTTP 500: e"));
    EXPECT_EQ(errorForStatus(500, R"({"detail":{"error":"e"}})", false).message(),
        QStringLiteral("HTTP 500: Unknown error"));
    EXPECT_EQ(errorForStatus(302, {}, false).httpStatus(), 302);
}
