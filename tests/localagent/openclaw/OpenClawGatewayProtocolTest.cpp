// The protocol's helpers: the number rule, printable ASCII, and frames
// encoded within a byte limit.

#include "localagent/openclaw/OpenClawGatewayProtocol.h"

#include "tests/localagent/openclaw/OpenClawTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonValue>

using namespace Qt::StringLiterals;

namespace quorell::openclawprotocoltest {
namespace {

// The JSON value of text, as the client reads it from a frame.
QJsonValue parsedValue(const char *json)
{
    // jsonObject takes a whole object, so the value is wrapped in one: 7 becomes {"v":7} and is
    // then taken out again.
    return test::jsonObject((QByteArray("{\"v\":") + json + '}').constData()).value(u"v"_s);
}

TEST(OpenClawGatewayProtocol, TheNumberRuleTakesWholeNumbersOnly)
{
    // 7.0 is a whole number and reads as 7, and -0.0 reads as 0, which is not negative but not
    // positive either. The largest qint64 must come out exact; by way of a double it would be
    // rounded up to 2^63, which no longer fits. 1e19 is whole but too large, so it gives nothing
    // instead of a clipped value.
    const struct
    {
        const char *json;
        std::optional<qint64> nonNegative;
        std::optional<qint64> positive;
    } cases[] = {
        {"7", 7, 7},
        {"7.0", 7, 7},
        {"0", 0, std::nullopt},
        {"-0.0", 0, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"7.5", std::nullopt, std::nullopt},
        {"\"7\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[7]", std::nullopt, std::nullopt},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"1e19", std::nullopt, std::nullopt},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.json);
        EXPECT_EQ(gatewayNonNegativeInteger(parsedValue(testCase.json)), testCase.nonNegative);
        EXPECT_EQ(gatewayPositiveInteger(parsedValue(testCase.json)), testCase.positive);
    }
    // QJsonObject gives an undefined value for a missing key, so an absent field reads like a
    // wrong one.
    EXPECT_EQ(gatewayNonNegativeInteger(QJsonValue(QJsonValue::Undefined)), std::nullopt);
}

TEST(OpenClawGatewayProtocol, PrintableASCIIIsSpaceToTilde)
{
    // Empty text has no character to object to, so a caller that needs some text has to check for
    // that itself.
    EXPECT_FALSE(containsNonPrintableASCII(u""_s));
    EXPECT_FALSE(containsNonPrintableASCII(u" run_1-A~!"_s));
    // U+001F and U+007F lie just outside the range from U+0020 to U+007E. The emoji is two UTF-16
    // units, both far above it.
    for (const QString &text : {u"a\tb"_s, u"\u001f"_s, u"\u007f"_s, u"é"_s, u"😀"_s, u"a\nb"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(containsNonPrintableASCII(text));
    }
}

TEST(OpenClawGatewayProtocol, AFrameIsCompactJsonWithinItsLimit)
{
    const QJsonObject frame{{u"type"_s, u"req"_s}, {u"params"_s, QJsonObject{{u"t"_s, u"ü"_s}}}};
    const QString text = encodeGatewayFrame(frame, 1000);
    // QJsonObject keeps its keys sorted, so "params" comes before "type" whatever the order they
    // were put in.
    EXPECT_EQ(text, u"{\"params\":{\"t\":\"ü\"},\"type\":\"req\"}"_s);
    const qint64 bytes = text.toUtf8().size();
    EXPECT_EQ(encodeGatewayFrame(frame, bytes), text);
    // The limit counts UTF-8 bytes. This frame has 33 characters but 34 bytes, as ü takes two, so
    // 34 passes and 33 must throw; counting characters would let it through.
    EXPECT_EQ(test::openClawErrorOfCall([&] { encodeGatewayFrame(frame, bytes - 1); }),
        test::openClawError(openclawerror::InvalidFrame{}));
}

} // namespace
} // namespace quorell::openclawprotocoltest
