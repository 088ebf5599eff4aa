// The any-JSON names (AnyCodableValue is AnyJSONValue) share their reading
// order, writing and canonical text; they differ only in what null becomes.
// The shared rules run over every name, the null rules over each.

#include "base/json/JSONError.h"
#include "models/common/AnyCodable.h"
#include "models/common/AnyCodableValue.h"
#include "models/common/AnyJSONValue.h"

#include "base/json/Document.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include <limits>

using namespace quorell;

namespace {

// The text may be a bare scalar such as 42 or null, not just an array or object; the scalar tests
// depend on that.
QJsonValue parsed(const char *json)
{
    return json::parse(QByteArray(json));
}

// The fixture holds nothing. It exists so that a typed test can be stamped out for each name in
// the list below.
template <typename Any>
class AnyJSONTypes : public ::testing::Test
{
};

using Types = ::testing::Types<AnyJSONValue, AnyCodableValue, AnyCodable>;
// Every TYPED_TEST in this file runs once per listed type, so its expectations must hold for all
// of them. Rules about null differ between the types and are therefore tested apart, with plain
// TEST.
TYPED_TEST_SUITE(AnyJSONTypes, Types);

} // namespace

TYPED_TEST(AnyJSONTypes, ReadsEachScalarAsItsOwnKind)
{
    using Any = TypeParam;
    struct Case
    {
        const char *json;
        // The variant itself, so the C++ type of the literal picks the expected kind: qint64(42)
        // and 42.5 land in different alternatives.
        typename Any::Value expected;
    };
    // The two 64-bit limits must come back exactly. Had they passed through a double, with its 53
    // bits of precision, 9223372036854775807 would have been rounded up to 9223372036854775808.
    const Case cases[] = {
        {"42", qint64(42)},
        {"-7", qint64(-7)},
        {"42.5", 42.5},
        {R"("42")", QStringLiteral("42")},
        {R"("")", QString()},
        {"true", true},
        {"false", false},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        // Beyond the 64-bit range a number can only be a double.
        {"9223372036854775808", 9223372036854775808.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const typename Any::Value value = Any::fromJson(parsed(c.json)).value;
        // Comparing the variants already fails on a different kind; checking the index first makes
        // such a failure show which kinds were involved.
        EXPECT_EQ(value.index(), c.expected.index());
        EXPECT_TRUE(value == c.expected);
    }
}

TYPED_TEST(AnyJSONTypes, WritesNestedValuesBackUnchanged)
{
    using Any = TypeParam;
    // None of these texts contains null, because AnyCodable would write it back as empty text and
    // the round trip would not hold for it.
    for (const char *json : {R"([1,"a",[false,[2.5]],{"k":"v"}])",
             R"({"a":{"b":{"c":{"d":[1,2,3]}}},"n":-4,"t":"x","f":0.25,"z":false})", "[]", "{}", R"("text")", "7"}) {
        SCOPED_TRACE(json);
        const Any value = Any::fromJson(parsed(json));
        // Compared as JSON values, so the order of members and the spelling of the text play no
        // part.
        EXPECT_EQ(value.toJson(), parsed(json));
        EXPECT_EQ(Any::fromJson(value.toJson()), value);
    }
}

TYPED_TEST(AnyJSONTypes, ArraysAndObjectsHoldTheirElementsRead)
{
    using Any = TypeParam;
    const Any value = Any::fromJson(parsed(R"([1,"a",[false],{"k":2.5}])"));
    const auto *elements = std::get_if<typename Any::Array>(&value.value);
    // get_if gives a null pointer for any other kind, so the test has to stop here before it
    // dereferences.
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->size(), 4);
    EXPECT_TRUE(std::holds_alternative<qint64>(elements->at(0).value));
    EXPECT_TRUE(std::holds_alternative<QString>(elements->at(1).value));
    const auto *inner = std::get_if<typename Any::Array>(&elements->at(2).value);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->at(0).value == typename Any::Value(false));
    const auto *object = std::get_if<typename Any::Object>(&elements->at(3).value);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->value(QStringLiteral("k")).value == typename Any::Value(2.5));
}

TYPED_TEST(AnyJSONTypes, EqualityAndHashGoByCanonicalText)
{
    using Any = TypeParam;
    struct Case
    {
        const char *label;
        Any a;
        Any b;
        bool equal;
    };
    // A text on its own renders without quotes, so integer 1 and text 1 share the text 1, while
    // double 1.0 renders as 1.0. Inside an array or object a text is quoted, which tells [1] from
    // ["1"]. Members are put in name order; elements keep theirs. The last row needs escaping:
    // unescaped, the single element a","b would render just like the two elements a and b.
    const Case cases[] = {
        {"integer 1 and text 1", Any{qint64(1)}, Any{QStringLiteral("1")}, true},
        {"true and text true", Any{true}, Any{QStringLiteral("true")}, true},
        {"integer 1 and double 1.0", Any{qint64(1)}, Any{1.0}, false},
        {"text 1.0 and double 1.0", Any{QStringLiteral("1.0")}, Any{1.0}, true},
        {"integer 1 and true", Any{qint64(1)}, Any{true}, false},
        {"[1] and [\"1\"]", Any::fromJson(parsed("[1]")), Any::fromJson(parsed(R"(["1"])")), false},
        {"[1,2] and [2,1]", Any::fromJson(parsed("[1,2]")), Any::fromJson(parsed("[2,1]")), false},
        {"members in another order", Any::fromJson(parsed(R"({"a":1,"b":[true]})")),
            Any::fromJson(parsed(R"({"b":[true],"a":1})")), true},
        {"member values differ", Any::fromJson(parsed(R"({"a":"x"})")), Any::fromJson(parsed(R"({"a":"y"})")), false},
        {"member names differ", Any::fromJson(parsed(R"({"a":1})")), Any::fromJson(parsed(R"({"b":1})")), false},
        {"nested text with a quote", Any::fromJson(parsed(R"(["a\",\"b"])")), Any::fromJson(parsed(R"(["a","b"])")),
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Hashes are compared for equal pairs only, as unequal values may collide. Both sides need
        // the same seed.
        if (c.equal) {
            EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7));
        }
    }
    const QSet<Any> set{Any{qint64(1)}, Any{QStringLiteral("1")}, Any{1.0}};
    // Integer 1 and text 1 fall together and double 1.0 stays apart, so three insertions leave
    // two.
    EXPECT_EQ(set.size(), 2);
}

TYPED_TEST(AnyJSONTypes, DoublesRenderShortestWithAFraction)
{
    using Any = TypeParam;
    struct Case
    {
        double value;
        const char *text;
    };
    // Whole doubles get .0 so that they differ from integers. Plain digits last up to 1e15 at the
    // top and down to 0.0001 at the bottom; 1e16 and 1.5e-5 switch to an exponent of at least two
    // digits. The sum 0.1 + 0.2 needs all 17 digits to read back as the same double.
    const Case cases[] = {
        {1.0, "1.0"},
        {0.5, "0.5"},
        {250.0, "250.0"},
        {-2.0, "-2.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.5e-5, "1.5e-05"},
        {0.0001, "0.0001"},
        {0.0, "0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Any{c.value}.canonicalText(), QLatin1String(c.text));
    }
    EXPECT_EQ(Any{qint64(-12)}.canonicalText(), QLatin1String("-12"));
    // The members are sorted, so a comes before b although it was written second, and 2.0e-1 is
    // rendered from its value as 0.2.
    EXPECT_EQ(Any::fromJson(parsed(R"({"b":[1,"x",2.0e-1],"a":true})")).canonicalText(),
        QLatin1String(R"({"a":true,"b":[1,"x",0.2]})"));
}

TYPED_TEST(AnyJSONTypes, ReadsNullMembersOfRecordsInsteadOfFailing)
{
    using Any = TypeParam;
    const auto map = json::decode<QMap<QString, Any>>(R"({"a":null,"b":1})");
    // The null member counts as an entry; it is neither skipped nor an error.
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(json::decode<QList<Any>>("[null,2]").size(), 2);
    EXPECT_THROW(json::decode<QList<Any>>("{}"), json::JSONError);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside QMap's
    // angle brackets.
    EXPECT_THROW((json::decode<QMap<QString, Any>>("[]")), json::JSONError);
}

TEST(JSONNull, ValuesWithANullKindKeepAndWriteNull)
{
    for (const char *json : {"null", R"([1,"a",null,[false]])", R"({"a":null,"b":{"c":null}})"}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(AnyJSONValue::fromJson(parsed(json)).toJson(), parsed(json));
        EXPECT_EQ(AnyCodableValue::fromJson(parsed(json)).toJson(), parsed(json));
    }
    EXPECT_TRUE(std::holds_alternative<JSONNull>(AnyJSONValue::fromJson(parsed("null")).value));
    EXPECT_TRUE(std::holds_alternative<JSONNull>(AnyCodableValue::fromJson(parsed("null")).value));
    // A value made in code without a value is null too.
    EXPECT_EQ(AnyJSONValue{}.toJson(), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(AnyJSONValue::fromJson(parsed("[null]")), AnyJSONValue::fromJson(parsed("[null]")));
    // Null inside a container is not the same as empty text for this type.
    EXPECT_NE(AnyJSONValue::fromJson(parsed("[null]")), AnyJSONValue::fromJson(parsed(R"([""])")));
}

TEST(JSONNull, AnyCodableReadsNullAsEmptyText)
{
    EXPECT_TRUE(AnyCodable::fromJson(parsed("null")).value == AnyCodable::Value(QString()));
    // The null does not survive here: it is written as empty text at each depth, in the array and
    // in the object within it.
    EXPECT_EQ(AnyCodable::fromJson(parsed(R"([1,null,{"a":null}])")).toJson(), parsed(R"([1,"",{"a":""}])"));
}
