/*
 * Runs raw reply bodies through decodeResponse and decodeResilientArray and compares the values or
 * errors that come out. decodingFailure turns the outcome of one decode into text, so that
 * success, a DecodingError and another APIError can be told apart by a single string.
 * wrappedJSONError digs out the JSONError below a DecodingError for checks on its kind.
 * DatedRecord and NamedRecord are one-field targets whose fromJson requires its key, which makes a
 * missing or mistyped field a failure.
 */
#include "api/client/APIError.h"
#include "api/client/ReplyDecoding.h"
#include "base/json/JSONError.h"
#include "base/json/Reader.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

struct DatedRecord
{
    QDateTime at{};
    static DatedRecord fromJson(const json::Reader &r) { return {r.required<QDateTime>("at")}; }
};

// The prefix for other cases keeps an APIError that is no DecodingError from passing a startsWith
// check on the usual decoding sentence. Exceptions of other types are not caught and fail the
// calling test.
template <typename T>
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
    // The mode alone is not enough: the reply type must be EmptyResponse too, and DatedRecord is
    // not.
    EXPECT_EQ(decodingFailure<DatedRecord>({}, APIDecodeMode::allowEmptyBody),
        prefix
            + json::JSONError::invalidValue({}, QStringLiteral("Empty response body is only allowed for EmptyResponse"))
                  .message());
    // The reverse of the case above: the type would permit an empty body but the mode does not.
    for (const APIDecodeMode mode : {APIDecodeMode::strict, APIDecodeMode::strictArray}) {
        const QString text = decodingFailure<EmptyResponse>({}, mode);
        EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
        EXPECT_TRUE(
            text.endsWith(QStringLiteral("Empty response body is not allowed for decode mode ") + json::rawValue(mode)))
            << text.toStdString();
    }
    // A single space is a body: the decoder refuses it as malformed.
    EXPECT_TRUE(decodingFailure<EmptyResponse>(" ", APIDecodeMode::allowEmptyBody).startsWith(prefix));
}

TEST(ReplyDecoding, DatesAndFailuresOfTheDecoder)
{
    const auto at = [](const char *body) { return decodeResponse<DatedRecord>(body, APIDecodeMode::strict).at; };
    EXPECT_EQ(at(R"({"at":"2024-01-02T03:04:05.678Z"})"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));
    // 03:04:05 at one hour ahead of UTC is the instant 02:04:05 UTC.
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
    // None of these bodies is empty, so allowEmptyBody has no bearing on them and the failures
    // come from decoding itself.
    for (const auto &c : failures) {
        const QString text = decodingFailure<DatedRecord>(c.body, APIDecodeMode::allowEmptyBody);
        EXPECT_TRUE(text.startsWith(QLatin1String("Failed to decode response: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.contains))) << text.toStdString();
    }
}

namespace {

struct NamedRecord
{
    QString name{};
    static NamedRecord fromJson(const json::Reader &r) { return {r.required<QString>("name")}; }
};

QStringList resilientNames(const QByteArray &body)
{
    QStringList names;
    for (const NamedRecord &record : decodeResilientArray<NamedRecord>(body))
        names.append(record.name);
    return names;
}

// The JSONError a failed decode carries; nothing when it did not fail so.
std::optional<json::JSONError> wrappedJSONError(const std::function<void()> &decode)
{
    try {
        decode();
    } catch (const APIError &error) {
        const auto *decoding = error.caseAs<apierror::DecodingError>();
        // The error is returned as a copy, because these pointers lead into the caught exception
        // and must not be used after the handler.
        if (decoding)
            if (const auto *jsonError = dynamic_cast<const json::JSONError *>(decoding->underlying.get()))
                return *jsonError;
    }
    return std::nullopt;
}

} // namespace

TEST(ReplyDecoding, ResilientArraysKeepTheElementsThatDecode)
{
    const struct
    {
        const char *body;
        QStringList names;
    } cases[] = {
        {R"([{"name":"a"},{"name":"b"}])", {QStringLiteral("a"), QStringLiteral("b")}},
        {R"([{"name":"a"},{"nom":"b"},{"name":"c"}])", {QStringLiteral("a"), QStringLiteral("c")}},
        {R"([])", {}},
        {R"([{"name":1},{}])", {}},
        // Bare values are no documents of their own: dropped, never fatal.
        {R"([7,{"name":"a"},"b",null,true,[]])", {QStringLiteral("a")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resilientNames(c.body), c.names) << c.body;

    // Bare strings go even when strings are what is asked for.
    EXPECT_EQ(decodeResilientArray<QString>(R"(["a",1])"), QList<QString>());
    // Here the array decodes as a whole, so both strings stay. In the mixed array above the 1
    // spoils that, and "a" is then lost as well, since a bare string cannot be decoded alone.
    EXPECT_EQ(decodeResilientArray<QString>(R"(["a","b"])"),
        (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

// Dropping elements only helps inside an array. When the top level is something else, the error of
// decoding the whole body is reported, and an array nested in an object is not searched for.
TEST(ReplyDecoding, ResilientArraysFailWithTheWholeArrayError)
{
    const struct
    {
        const char *body;
        json::JSONError::Kind kind;
    } cases[] = {
        {R"({"items":[{"name":"a"}]})", json::JSONError::Kind::wrongType},
        {"", json::JSONError::Kind::malformed},
        {"not json", json::JSONError::Kind::malformed},
        {"null", json::JSONError::Kind::nullValue},
        {R"("text")", json::JSONError::Kind::wrongType},
    };
    for (const auto &c : cases) {
        const std::optional<json::JSONError> error =
            wrappedJSONError([&] { decodeResilientArray<NamedRecord>(c.body); });
        // Stops here when there is no JSONError, since the next lines dereference the optional.
        ASSERT_TRUE(error) << c.body;
        EXPECT_EQ(error->kind(), c.kind) << c.body;
        // An empty body counts as malformed JSON here, not as the refusal decodeResponse gives for
        // empty bodies.
        EXPECT_FALSE(error->description().contains(QLatin1String("Empty response body"))) << c.body;
    }
}
