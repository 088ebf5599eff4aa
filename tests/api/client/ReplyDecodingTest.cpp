#include "api/client/ReplyDecoding.h"
#include "base/json/Reader.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

struct DatedRecord
{
    QDateTime at{};
    static DatedRecord fromJson(const json::Reader &r) { return {r.required<QDateTime>("at")}; }
};

template<typename T>
QString decodingFailure(const QByteArray &body, APIDecodeMode mode)
{
    try {
        decodeResponse<T>(body, mode);
    } catch (const APIError &error) {
        if (error.caseAs<apierror::DecodingError>())
            return error.message();
        return QStringLiteral("another case: ") + error.message();
    }
    return QStringLiteral("decoded");
}

} // namespace

TEST(ReplyDecoding, EmptyBodiesByModeAndReplyType)
{
    EXPECT_NO_THROW(decodeResponse<EmptyResponse>({}, APIDecodeMode::allowEmptyBody));
    EXPECT_NO_THROW(decodeResponse<EmptyResponse>("{}", APIDecodeMode::strict));

    const QString prefix = QStringLiteral("Failed to decode response: ");
    EXPECT_EQ(decodingFailure<DatedRecord>({}, APIDecodeMode::allowEmptyBody),
        prefix + json::JSONError::invalidValue({}, QStringLiteral("Empty response body is only allowed for EmptyResponse")).message());
    for (const APIDecodeMode mode : {APIDecodeMode::strict, APIDecodeMode::strictArray}) {
        const QString text = decodingFailure<EmptyResponse>({}, mode);
        EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Empty response body is not allowed for decode mode ")
            + json::rawValue(mode))) << text.toStdString();
    }
    // A single space is a body: the decoder refuses it as malformed.
    EXPECT_TRUE(decodingFailure<EmptyResponse>(" ", APIDecodeMode::allowEmptyBody).startsWith(prefix));
}

TEST(ReplyDecoding, DatesAndFailuresOfTheDecoder)
{
    const auto at = [](const char *body) { return decodeResponse<DatedRecord>(body, APIDecodeMode::strict).at; };
    EXPECT_EQ(at(R"({"at":"2024-01-02T03:04:05.678Z"})"),
        QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));
    EXPECT_EQ(at(R"({"at":"2024-01-02T03:04:05+01:00"})"), QDateTime(QDate(2024, 1, 2), QTime(2, 4, 5), Qt::UTC));

    const struct
    {
        const char *body;
        const char *contains;
    } failures[] = {
        {R"({"at":"2024-01-02"})", "Cannot decode date from: 2024-01-02"},
        {R"({"at":12})", "Expected"},
        {R"({})", "Missing value"},
        {"not json", "not valid JSON"},
        {"[]", "Expected"},
    };
    for (const auto &c : failures) {
        const QString text = decodingFailure<DatedRecord>(c.body, APIDecodeMode::allowEmptyBody);
        EXPECT_TRUE(text.startsWith(QLatin1String("Failed to decode response: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.contains))) << text.toStdString();
    }
}
