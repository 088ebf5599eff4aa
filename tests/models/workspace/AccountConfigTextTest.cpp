// One configuration entry as text, for every kind of value a stored
// configuration may hold.

#include "models/workspace/AccountConfigText.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorell;

namespace {

// Wraps a plain value so that the table below can name each kind by its C++ type alone.
AnyCodable configValue(AnyCodable::Value value)
{
    return AnyCodable{std::move(value)};
}

} // namespace

TEST(AccountConfigText, EachKindOfValueReadsAsText)
{
    // The number types are spelled out because the kind decides the text: the integer 8080 has no
    // decimal point, while the double 2.0 keeps its ".0".
    const QMap<QString, AnyCodable> config{
        {QStringLiteral("text"), configValue(QStringLiteral("  http://127.0.0.1:8080/v1 "))},
        {QStringLiteral("port"), configValue(qint64{8080})},
        {QStringLiteral("negative"), configValue(qint64{-42})},
        {QStringLiteral("largest"), configValue(std::numeric_limits<qint64>::max())},
        {QStringLiteral("half"), configValue(0.5)},
        {QStringLiteral("two"), configValue(2.0)},
        {QStringLiteral("tenth"), configValue(0.1)},
        {QStringLiteral("on"), configValue(true)},
        {QStringLiteral("off"), configValue(false)},
        {QStringLiteral("null"), configValue(JSONNull{})},
        {QStringLiteral("list"), configValue(AnyCodable::Array{configValue(QStringLiteral("a"))})},
        {QStringLiteral("object"), configValue(AnyCodable::Object{{QStringLiteral("k"), configValue(true)}})},
        {QStringLiteral("empty"), configValue(QString())},
    };
    // Null, a list, an object, an empty string and a missing key all give empty text, so a caller
    // can't tell them apart by the result. A double prints in its short form, 0.1, without the
    // digits of its binary rounding.
    const std::pair<const char *, const char *> cases[] = {
        {"text", "  http://127.0.0.1:8080/v1 "}, // as stored, not trimmed
        {"port", "8080"},
        {"negative", "-42"},
        {"largest", "9223372036854775807"},
        {"half", "0.5"},
        {"two", "2.0"},
        {"tenth", "0.1"},
        {"on", "true"},
        {"off", "false"},
        {"null", ""},
        {"list", ""},
        {"object", ""},
        {"empty", ""},
        {"missing", ""},
    };
    for (const auto &[key, expected] : cases) {
        SCOPED_TRACE(key);
        // Qt treats a null and an empty QString as equal, so these checks don't tell which of the
        // two is returned.
        EXPECT_EQ(configText(config, QString::fromUtf8(key)), QString::fromUtf8(expected));
    }
}

TEST(AccountConfigText, AnAbsentOrEmptyConfigurationHasNoText)
{
    // A configuration that is absent altogether reads just like one without the key.
    EXPECT_EQ(configText(std::nullopt, QStringLiteral("base_url")), QString());
    EXPECT_EQ(configText(QMap<QString, AnyCodable>{}, QStringLiteral("base_url")), QString());
}
