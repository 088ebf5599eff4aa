// Each supported type read under required / optional / valueOr: absent, null,
// a good value, values of the wrong JSON type, and values the type refuses.

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/json/Writer.h"
#include "base/time/Iso8601.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

using namespace quorell;
using K = json::JSONError::Kind;

namespace {

// The fallback in the enum check below is red and the expected value is blue, so a read that
// wrongly falls back cannot pass.
enum class Color { red, blue };
// The argument is only a tag: its value is never used, and its type picks the overload. Names
// match exactly, which is why "Blue" and " blue" are refused further down.
constexpr auto rawValues(Color)
{
    return std::to_array<json::RawValue<Color>>({{Color::red, "red"}, {Color::blue, "blue"}});
}

struct Pair
{
    QString id;
    static Pair fromJson(const json::Reader &r) { return Pair{r.required<QString>("id")}; }
    bool operator==(const Pair &) const = default;
};

// The text is pasted in as raw JSON, so a string must bring its own quotes: "\"42\"" becomes
// {"v":"42"}. Text that Qt cannot parse gives an empty object here, so a typo in a case shows up
// as missingKey and not as a parse error.
json::Reader readerOf(const QByteArray &valueText)
{
    return json::Reader(QJsonDocument::fromJson("{\"v\":" + valueText + "}").object());
}

// Gives nullopt when nothing is thrown, which equals no Kind, so a read that should fail but
// succeeds breaks the comparison. Exceptions of other types pass through and fail the test
// themselves.
template <typename F>
std::optional<K> errorKind(F &&f)
{
    try {
        f();
    } catch (const json::JSONError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// Absent and null, a value that reads, and values of the wrong JSON type.
template <typename T>
void checkType(const char *good, const T &expected, const T &fallback, std::initializer_list<const char *> wrong)
{
    const json::Reader absent(QJsonObject{});
    EXPECT_EQ(errorKind([&] { absent.required<T>("v"); }), K::missingKey);
    EXPECT_EQ(absent.optional<T>("v"), std::nullopt);
    EXPECT_EQ(absent.valueOr<T>("v", fallback), fallback);

    // Absent and null part ways only under required, which reports missingKey for one and
    // nullValue for the other. optional and valueOr treat them alike.
    const json::Reader null = readerOf("null");
    EXPECT_EQ(errorKind([&] { null.required<T>("v"); }), K::nullValue);
    EXPECT_EQ(null.optional<T>("v"), std::nullopt);
    EXPECT_EQ(null.valueOr<T>("v", fallback), fallback);

    const json::Reader present = readerOf(good);
    EXPECT_EQ(present.required<T>("v"), expected);
    EXPECT_EQ(present.optional<T>("v"), expected);
    // This proves something only while expected and fallback differ, so each call below must pass
    // two unequal values.
    EXPECT_EQ(present.valueOr<T>("v", fallback), expected);

    // A value of the wrong type throws under optional and valueOr too. The fallback stands in for
    // absent and null, never for a value that is present but unreadable.
    for (const char *text : wrong) {
        SCOPED_TRACE(text);
        const json::Reader r = readerOf(text);
        EXPECT_EQ(errorKind([&] { r.required<T>("v"); }), K::wrongType);
        EXPECT_EQ(errorKind([&] { r.optional<T>("v"); }), K::wrongType);
        EXPECT_EQ(errorKind([&] { r.valueOr<T>("v", fallback); }), K::wrongType);
    }
}

} // namespace

TEST(Codec, AbsentNullAndWrongTypeAreThreeCasesForEveryType)
{
    // Never coerced: a number is no string, a string no number, a bool no number.
    {
        SCOPED_TRACE("bool");
        checkType<bool>("true", true, false, {"1", "\"true\"", "{}"});
    }
    {
        SCOPED_TRACE("qint64");
        checkType<qint64>("-42", -42, 0, {"\"42\"", "true", "[1]"});
    }
    {
        SCOPED_TRACE("int");
        checkType<int>("7", 7, 0, {"\"7\"", "false"});
    }
    {
        SCOPED_TRACE("double");
        checkType<double>("1.5", 1.5, 0.0, {"\"1.5\"", "true", "{}"});
    }
    {
        SCOPED_TRACE("QString");
        // The good value is the empty string on purpose: it counts as present, so valueOr must
        // give "" and not "fb".
        checkType<QString>("\"\"", QString(QLatin1String("")), QStringLiteral("fb"), {"1", "false", "{}", "[]"});
    }
    {
        SCOPED_TRACE("QJsonObject");
        checkType<QJsonObject>("{\"a\":1}", QJsonObject{{QStringLiteral("a"), 1}}, {}, {"[]", "\"{}\""});
    }
    {
        SCOPED_TRACE("QJsonArray");
        checkType<QJsonArray>("[1]", QJsonArray{1}, {}, {"{}", "\"[]\""});
    }
    {
        SCOPED_TRACE("QJsonValue");
        // Every JSON type reads as a QJsonValue, so the list of wrong types is empty and that loop
        // does not run. Null is still refused by required instead of coming back as a null
        // QJsonValue.
        checkType<QJsonValue>("false", QJsonValue(false), QJsonValue(1), {});
    }
    {
        SCOPED_TRACE("QDateTime");
        checkType<QDateTime>("\"2026-12-16T19:13:19Z\"", QDateTime(QDate(2026, 12, 16), QTime(19, 13, 19), Qt::UTC), {},
            {"1700000000"});
    }
    {
        SCOPED_TRACE("QUuid");
        // Read in lower case and expected from upper-case text: QUuid holds the number and not its
        // spelling, so the two are equal.
        checkType<QUuid>("\"6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b\"",
            QUuid::fromString(QStringLiteral("6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B")), QUuid(), {"1", "{}"});
    }
    {
        SCOPED_TRACE("QStringList");
        // In "[1]" the list has the right type and its element does not, and the failure has the
        // same kind as for a value that is no list at all.
        checkType<QStringList>("[\"a\"]", {QStringLiteral("a")}, {}, {"\"a\"", "{\"a\":\"a\"}", "[1]"});
        // optional forgives a null only in place of the whole value. A null among the elements
        // still throws.
        EXPECT_EQ(errorKind([] { readerOf("[\"a\",null]").optional<QStringList>("v"); }), K::nullValue);
    }
    {
        SCOPED_TRACE("QMap");
        checkType<QMap<QString, double>>("{\"x\":1.5}", {{QStringLiteral("x"), 1.5}}, {}, {"[1.5]", "{\"x\":\"1\"}"});
    }
    {
        SCOPED_TRACE("enum");
        // The array around a good name checks that a single element is not unwrapped.
        checkType<Color>("\"blue\"", Color::blue, Color::red, {"1", "[\"blue\"]"});
    }
    {
        SCOPED_TRACE("record");
        checkType<Pair>("{\"id\":\"a\"}", Pair{QStringLiteral("a")}, Pair{}, {"\"a\"", "[]"});
    }
}

TEST(Codec, InvalidValuesOfTheRightType)
{
    // Each case carries its own read function, since the type to read as is a template argument
    // and cannot be stored in the table.
    struct Case
    {
        const char *text;
        std::function<void(const json::Reader &)> read;
        const char *messagePart;
    };
    const auto asInt64 = [](const json::Reader &r) { r.required<qint64>("v"); };
    const auto asInt = [](const json::Reader &r) { r.required<int>("v"); };
    // Reads through optional, which shows that an unknown name is an error there as well and does
    // not turn into nullopt.
    const auto asColor = [](const json::Reader &r) { r.optional<Color>("v"); };
    const auto asUuid = [](const json::Reader &r) { r.required<QUuid>("v"); };
    // The limits are tested one step outside: 9223372036854775808 is 2^63, one above the largest
    // qint64, and 2147483648 is 2^31, one above the largest 32-bit int. The UUID in braces is a
    // form QUuid::fromString takes by itself, so the codec has to be the stricter one.
    const Case cases[] = {
        {"1.5", asInt64, "1.5 is not a whole number."},
        {"-0.25", asInt64, "is not a whole number"},
        {"9223372036854775808", asInt64, "does not fit in a 64-bit integer."},
        {"-1e19", asInt64, "does not fit in a 64-bit integer."},
        {"1e300", asInt64, "does not fit in a 64-bit integer."},
        {"2147483648", asInt, "2147483648 does not fit in a 32-bit integer."},
        {"-2147483649", asInt, "does not fit in a 32-bit integer."},
        {"\"Blue\"", asColor, "\"Blue\" is not one of the known values."},
        {"\" blue\"", asColor, "is not one of the known values"},
        {"\"\"", asColor, "is not one of the known values"},
        {"\"{6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b}\"", asUuid, "Cannot decode UUID from: {6f1d2a3b"},
        {"\"6f1d2a3b4c5d4e6f8a9b0c1d2e3f4a5b\"", asUuid, "Cannot decode UUID from:"},
        {"\"\"", asUuid, "Cannot decode UUID from:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.read(readerOf(c.text));
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run. FAIL
            // would leave the test at the first one.
            ADD_FAILURE() << "read without error";
        } catch (const json::JSONError &error) {
            EXPECT_EQ(error.kind(), K::invalidValue);
            EXPECT_EQ(error.path(), QStringLiteral("v"));
            // Only a part of the message is compared, so a case may give just the words that tell
            // its error from the others.
            EXPECT_TRUE(error.message().contains(QLatin1String(c.messagePart))) << qPrintable(error.message());
        }
    }
}

TEST(Codec, SixtyFourBitIntegersSurviveExactly)
{
    // 9007199254740993 is 2^53 + 1, which no double can hold: it would become 9007199254740992.
    // Getting it back unchanged shows that the value never passed through a double.
    const qint64 values[] = {9007199254740993LL, -9007199254740993LL, std::numeric_limits<qint64>::max(),
        std::numeric_limits<qint64>::min(), 0};
    for (const qint64 value : values) {
        const QByteArray digits = QByteArray::number(value);
        SCOPED_TRACE(digits.constData());
        // Used twice: as the input to decode and as the exact bytes the writer must produce, so
        // both directions are held to the same digits.
        const QByteArray text = "{\"n\":" + digits + "}";
        const QJsonObject object = json::decode<QJsonObject>(text);
        EXPECT_EQ(json::Reader(object).required<qint64>("n"), value);

        json::Writer w;
        w.always("n", value);
        EXPECT_EQ(json::encode(w.object()), text);
    }
    // Whole numbers written with a fraction or an exponent are still integers.
    EXPECT_EQ(readerOf("1.0").required<qint64>("v"), 1);
    EXPECT_EQ(readerOf("2e3").required<qint64>("v"), 2000);
    // Doubles keep reading integers as numbers.
    EXPECT_EQ(readerOf("3").required<double>("v"), 3.0);
}

// Integer text just below the 64-bit range rounds to exactly -2^63 as a
// double, which Qt would keep as the minimum.
TEST(Codec, IntegersBelowTheRangeFailNamingTheKey)
{
    // Doubles just below -2^63 lie 2048 apart. The first text is 1 below the range and the second
    // 1024 below, a tie that rounds to even, so both would land on -2^63. The third is 1025 below
    // and rounds to the next double, -9223372036854777856. All must fail, on either side of that
    // step.
    for (const QByteArray &digits : {QByteArray("-9223372036854775809"), QByteArray("-9223372036854776832"),
             QByteArray("-9223372036854776833"), QByteArray("-99999999999999999999")}) {
        SCOPED_TRACE(digits.constData());
        // Decoding stays outside the try because it has to succeed: the number is refused only
        // when its key is read, which is what lets the error name the key.
        const QJsonObject object =
            json::decode<QJsonObject>(R"({"name":"-9223372036854775809","thread_count":)" + digits + "}");
        try {
            json::Reader(object).required<qint64>("thread_count");
            ADD_FAILURE() << "read without error";
        } catch (const json::JSONError &error) {
            EXPECT_EQ(error.kind(), K::invalidValue);
            EXPECT_EQ(error.path(), QStringLiteral("thread_count"));
        }
        // Strings are left as they are.
        EXPECT_EQ(json::Reader(object).required<QString>("name"), QStringLiteral("-9223372036854775809"));
    }
    // The minimum itself is in range and must still read, so the check for smaller numbers may not
    // catch its exact digits.
    const QJsonObject lowest = json::decode<QJsonObject>(R"({"n":-9223372036854775808,"m":[-9223372036854775807]})");
    EXPECT_EQ(json::Reader(lowest).required<qint64>("n"), std::numeric_limits<qint64>::min());
}

TEST(Codec, UuidsWriteUpperCaseAndReadEitherCase)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b"));
    // QUuid's own toString gives lower case, so the writer has to raise the letters itself.
    EXPECT_EQ(json::write(id), QJsonValue(QStringLiteral("6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B")));
    EXPECT_EQ(readerOf("\"6F1D2A3B-4c5d-4E6F-8a9b-0C1D2E3F4A5B\"").required<QUuid>("v"), id);
}

TEST(Codec, EnumsWriteTheirRawStrings)
{
    EXPECT_EQ(json::rawValue(Color::blue), QLatin1String("blue"));
    // Unlike a read through Reader, an unknown name gives nullopt here and does not throw.
    EXPECT_EQ(json::fromRawValue<Color>(u"red"), Color::red);
    EXPECT_EQ(json::fromRawValue<Color>(u"RED"), std::nullopt);
    EXPECT_EQ(json::encode(QList<Color>{Color::red, Color::blue}), QByteArray(R"(["red","blue"])"));
}

TEST(Codec, WhenPresentWritesOnlyPresentValues)
{
    json::Writer w;
    w.whenPresent("absent_string", std::optional<QString>());
    w.whenPresent("absent_list", std::optional<QStringList>());
    w.whenPresent("absent_date", std::optional<QDateTime>(), iso8601::Precision::milliseconds);
    // Zero, false and an empty list are values like any other: what decides is whether the
    // optional is set, not what it holds.
    w.whenPresent("zero", std::optional<qint64>(0));
    w.whenPresent("false", std::optional<bool>(false));
    w.whenPresent("empty", std::optional<QStringList>(QStringList()));
    // Keys come out sorted because QJsonObject keeps them so, whatever the order of the calls
    // above.
    EXPECT_EQ(json::encode(w.object()), QByteArray(R"({"empty":[],"false":false,"zero":0})"));
}

// A date that would not read back (invalid, or a year outside 0001-9999 in
// UTC) is left out rather than written as "" or as a five-digit year.
TEST(Codec, DatesThatCannotBeReadBackAreLeftOut)
{
    // 23:30 at one hour behind UTC is 00:30 on 1 January 10000 in UTC. The local year still looks
    // writable, so a check made before the conversion would let it through.
    const QDateTime tooLate(QDate(9999, 12, 31), QTime(23, 30), Qt::OffsetFromUTC, -3600);
    json::Writer w;
    // Even always drops the key for a date it cannot write, so the key's presence is not
    // guaranteed for dates.
    w.always("invalid", QDateTime());
    w.always("too_late", tooLate);
    w.always("invalid_millis", QDateTime(), iso8601::Precision::milliseconds);
    w.whenPresent("too_late_millis", std::optional<QDateTime>(tooLate), iso8601::Precision::milliseconds);
    // The last whole second of the range is still written, which pins the limit from the inside.
    w.always("kept", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
    EXPECT_EQ(json::encode(w.object()), QByteArray(R"({"kept":"9999-12-31T23:59:59Z"})"));
}
