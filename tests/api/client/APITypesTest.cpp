#include "api/client/APIDecodeMode.h"
#include "api/client/APIError.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "api/client/HTTPMethod.h"
#include "base/json/Document.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace quorell;

TEST(HTTPMethod, RawValuesBothWaysAndCaseSensitive)
{
    EXPECT_EQ(json::rawValue(HTTPMethod::delete_), QLatin1String("DELETE"));
    EXPECT_EQ(json::fromRawValue<HTTPMethod>(u"GET"), HTTPMethod::get);
    EXPECT_EQ(json::fromRawValue<HTTPMethod>(u"PATCH"), HTTPMethod::patch);
    for (const char16_t *other : {u"get", u"Get", u"HEAD", u"", u" GET"})
        EXPECT_EQ(json::fromRawValue<HTTPMethod>(other), std::nullopt);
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
    EXPECT_THROW(json::decode<EmptyResponse>("{"), json::JSONError);
    EXPECT_EQ(json::encode(EmptyResponse{}), QByteArray("{}"));
}

TEST(APIPath, SegmentsEncodedOneByOneAndRefusedRatherThanRaw)
{
    const struct
    {
        QString segment;
        QString encoded;
    } encoded[] = {
        {QStringLiteral("a/b c"), QStringLiteral("a%2Fb%20c")},
        {QStringLiteral("Az09-._~"), QStringLiteral("Az09-._~")},
        {QStringLiteral("a?b#c%d"), QStringLiteral("a%3Fb%23c%25d")},
        {QStringLiteral("é"), QStringLiteral("%C3%A9")},
        {QStringLiteral("..."), QStringLiteral("...")},
    };
    for (const auto &c : encoded)
        EXPECT_EQ(apiPathSegment(c.segment), c.encoded);

    for (const QString &refused : {QString(), QStringLiteral("."), QStringLiteral(".."),
             QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("x") + QChar(0xDC00)}) {
        try {
            apiPathSegment(refused);
            ADD_FAILURE() << "accepted " << refused.toStdString();
        } catch (const APIError &error) {
            ASSERT_NE(error.caseAs<apierror::InvalidPathSegment>(), nullptr);
            EXPECT_EQ(error.caseAs<apierror::InvalidPathSegment>()->segment, refused);
        }
    }
}
