/*
 * Pins the text forms of small request and response types: the raw values of two enums, read
 * through json::rawValue and json::fromRawValue, and the JSON that EmptyResponse accepts and
 * writes.
 */
#include "api/client/APIDecodeMode.h"
#include "api/client/EmptyResponse.h"
#include "api/client/HTTPMethod.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace quorell;

TEST(HTTPMethod, RawValuesBothWaysAndCaseSensitive)
{
    EXPECT_EQ(json::rawValue(HTTPMethod::delete_), QLatin1String("DELETE"));
    EXPECT_EQ(json::fromRawValue<HTTPMethod>(u"GET"), HTTPMethod::get);
    EXPECT_EQ(json::fromRawValue<HTTPMethod>(u"PATCH"), HTTPMethod::patch);
    // The match is exact, with no trimming or case folding, and an unknown word gives nullopt
    // instead of a default.
    for (const char16_t *other : {u"get", u"Get", u"HEAD", u"", u" GET"})
        EXPECT_EQ(json::fromRawValue<HTTPMethod>(other), std::nullopt);
    // The hash equals that of the raw text, and equal methods collapse in a set: get, get and put
    // leave two entries.
    EXPECT_EQ(qHash(HTTPMethod::post), qHash(QLatin1String("POST")));
    EXPECT_EQ(QSet<HTTPMethod>({HTTPMethod::get, HTTPMethod::get, HTTPMethod::put}).size(), 2);
}

TEST(APIDecodeMode, NamesAreTheCaseNames)
{
    EXPECT_EQ(json::rawValue(APIDecodeMode::strict), QLatin1String("strict"));
    EXPECT_EQ(json::rawValue(APIDecodeMode::allowEmptyBody), QLatin1String("allowEmptyBody"));
    EXPECT_EQ(json::rawValue(APIDecodeMode::strictArray), QLatin1String("strictArray"));
    EXPECT_EQ(json::rawValue(APIDecodeMode::resilientArray), QLatin1String("resilientArray"));
}

TEST(EmptyResponse, DecodesFromAnyJSONAndEncodesAnEmptyObject)
{
    for (const char *body : {"{}", R"({"a":1,"b":[2]})", "[1,2]", "3", "\"x\""})
        EXPECT_NO_THROW(json::decode<EmptyResponse>(body)) << body;
    // Ignoring the content doesn't mean skipping the parse: a body that is not complete JSON still
    // throws.
    EXPECT_THROW(json::decode<EmptyResponse>("{"), json::JSONError);
    EXPECT_EQ(json::encode(EmptyResponse{}), QByteArray("{}"));
}
