// Records written in the house style, read and written end to end: nested
// paths in errors, defaults, tolerant and lossy fields, never a null written.

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/json/Writer.h"
#include "base/time/Iso8601.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include <array>
#include <vector>

using namespace quorell;

namespace {

enum class Kind { personal, shared };
constexpr auto rawValues(Kind)
{
    return std::to_array<json::RawValue<Kind>>({{Kind::personal, "personal"}, {Kind::shared, "shared"}});
}

struct Settings
{
    std::optional<QMap<QString, double>> budgetCaps{};
    std::optional<bool> autoRouteEnabled{};

    static Settings fromJson(const json::Reader &r)
    {
        return Settings{
            .budgetCaps = r.optional<QMap<QString, double>>("budget_caps"),
            .autoRouteEnabled = r.optional<bool>("auto_route_enabled"),
        };
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.whenPresent("budget_caps", budgetCaps);
        w.whenPresent("auto_route_enabled", autoRouteEnabled);
        return w.object();
    }
    bool operator==(const Settings &) const = default;
};

struct RecordItem
{
    QString id{};
    qint64 size = 0;

    static RecordItem fromJson(const json::Reader &r)
    {
        return RecordItem{.id = r.required<QString>("id"), .size = r.valueOr<qint64>("size", 0)};
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("id", id);
        w.always("size", size);
        return w.object();
    }
    bool operator==(const RecordItem &) const = default;
};

struct Space
{
    QString id{};
    Kind kind = Kind::personal;
    std::optional<QString> icon{};
    QStringList memberIds{};
    qint64 threadCount = 0;
    std::optional<Settings> settings{};
    QList<RecordItem> items{};
    bool isDefault = false;
    QDateTime createdAt{};
    std::optional<QDateTime> typedAt{};

    static Space fromJson(const json::Reader &r)
    {
        return Space{
            .id = r.required<QString>("id"),
            .kind = r.valueOr<Kind>("kind", Kind::personal),
            .icon = r.optional<QString>("icon"),
            .memberIds = r.valueOr<QStringList>("member_ids", {}),
            .threadCount = r.valueOr<qint64>("thread_count", 0),
            .settings = r.objectOrJsonText<Settings>("settings"),
            .items = r.valueOr<QList<RecordItem>>("items", {}),
            .isDefault = r.valueOr<bool>("is_default", false),
            .createdAt = r.required<QDateTime>("created_at"),
            .typedAt = r.optional<QDateTime>("typed_at"),
        };
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("id", id);
        w.always("kind", kind);
        w.whenPresent("icon", icon);
        w.always("member_ids", memberIds);
        w.always("thread_count", threadCount);
        w.whenPresent("settings", settings);
        w.always("items", items);
        w.always("is_default", isDefault);
        w.always("created_at", createdAt);
        w.whenPresent("typed_at", typedAt, iso8601::Precision::milliseconds);
        return w.object();
    }
    bool operator==(const Space &) const = default;
};

QByteArray minimalSpace(const QByteArray &extra = {})
{
    return R"({"id":"s1","created_at":"2026-12-16T19:13:19Z")" + extra + "}";
}

json::JSONError decodeError(const QByteArray &text)
{
    try {
        json::decode<Space>(text);
    } catch (const json::JSONError &error) {
        return error;
    }
    ADD_FAILURE() << "decoded without error: " << text.constData();
    return json::JSONError::malformed({});
}

QDateTime utc(const char *text)
{
    return *iso8601::parse(QString::fromLatin1(text));
}

} // namespace

TEST(Reader, AbsentAndNullGiveDefaultsAndWritingNeverEmitsNull)
{
    for (const QByteArray &nulls : {QByteArray(),
             QByteArray(R"(,"kind":null,"icon":null,"member_ids":null,"thread_count":null,)"
                        R"("settings":null,"items":null,"is_default":null,"typed_at":null)")}) {
        SCOPED_TRACE(nulls.constData());
        const Space space = json::decode<Space>(minimalSpace(nulls));
        EXPECT_EQ(space, (Space{.id = QStringLiteral("s1"), .createdAt = utc("2026-12-16T19:13:19Z")}));

        const QJsonObject written = space.toJson();
        EXPECT_EQ(written,
            QJsonDocument::fromJson(R"({"id":"s1","kind":"personal","member_ids":[],)"
                                    R"("thread_count":0,"items":[],"is_default":false,)"
                                    R"("created_at":"2026-12-16T19:13:19Z"})")
                .object());
    }
}

TEST(Reader, FullRecordRoundTripsWithItsDateForms)
{
    const Space space{
        .id = QStringLiteral("s1"),
        .kind = Kind::shared,
        .icon = QString(), // present but empty: still written
        .memberIds = {QStringLiteral("u1"), QStringLiteral("u2")},
        .threadCount = 9007199254740993LL,
        .settings = Settings{.budgetCaps = QMap<QString, double>{{QStringLiteral("x"), 2.5}}},
        .items = {RecordItem{QStringLiteral("a"), 1}},
        .isDefault = true,
        .createdAt = QDateTime(QDate(2026, 12, 16), QTime(19, 13, 19), Qt::OffsetFromUTC, 3600),
        .typedAt = QDateTime(QDate(2026, 12, 16), QTime(19, 13, 19, 123), Qt::UTC),
    };
    const QByteArray bytes = json::encode(space);
    EXPECT_TRUE(bytes.contains(R"("icon":"")"));
    EXPECT_TRUE(bytes.contains(R"("thread_count":9007199254740993)"));
    EXPECT_TRUE(bytes.contains(R"("settings":{"budget_caps":{"x":2.5}})")) << "settings nest as an object";
    EXPECT_TRUE(bytes.contains(R"("created_at":"2026-12-16T18:13:19Z")")) << "whole seconds, in UTC";
    EXPECT_TRUE(bytes.contains(R"("typed_at":"2026-12-16T19:13:19.123Z")"));

    EXPECT_EQ(json::decode<Space>(bytes), space);
}

TEST(Reader, ErrorsNameTheNestedPathAndTheCase)
{
    struct Case
    {
        const char *extra;
        json::JSONError::Kind kind;
        const char *path;
        const char *messagePart;
    };
    using K = json::JSONError::Kind;
    const Case cases[] = {
        {R"(,"items":[{"id":"a"},{"id":"b"},{"id":"c"},{"size":4}])", K::missingKey, "items[3].id",
            R"(Missing value for "items[3].id".)"},
        {R"(,"items":[{"id":null}])", K::nullValue, "items[0].id", "where a value is required"},
        {R"(,"items":[{"id":"a","size":"4"}])", K::wrongType, "items[0].size",
            R"(Expected a number for "items[0].size" but found a string.)"},
        {R"(,"thread_count":"3")", K::wrongType, "thread_count", "but found a string"},
        {R"(,"is_default":1)", K::wrongType, "is_default", "Expected a boolean"},
        {R"(,"member_ids":["a",2])", K::wrongType, "member_ids[1]", "found a number"},
        {R"(,"kind":"Shared")", K::invalidValue, "kind", R"("Shared" is not one of the known values.)"},
        {R"(,"kind":7)", K::wrongType, "kind", "Expected a string"},
        {R"(,"typed_at":"2026-12-16")", K::invalidValue, "typed_at", "Cannot decode date from: 2026-12-16"},
        {R"(,"typed_at":1700000000)", K::wrongType, "typed_at", "Expected a string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extra);
        const json::JSONError error = decodeError(minimalSpace(c.extra));
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.path(), QLatin1String(c.path));
        EXPECT_TRUE(error.message().contains(QLatin1String(c.messagePart))) << qPrintable(error.message());
        EXPECT_EQ(error.typeName(), QStringLiteral("DecodingError"));
    }

    const json::JSONError missing = decodeError(R"({"id":"s1"})");
    EXPECT_EQ(missing.kind(), json::JSONError::Kind::missingKey);
    EXPECT_EQ(missing.path(), QStringLiteral("created_at"));
}

TEST(Reader, ReaderPathPrefixesNestedRecordsAndMaps)
{
    const json::Location wyrles(json::Location::root(), "wyrles");
    const json::Location element(wyrles, 2);
    const json::Reader r(QJsonDocument::fromJson(R"({"settings":{"budget_caps":{"a":1,"x":"9"}}})").object(), element);
    try {
        r.required<Settings>("settings");
        FAIL() << "a string among the budget caps must fail";
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.path(), QStringLiteral("wyrles[2].settings.budget_caps.x"));
        EXPECT_EQ(error.message(),
            QStringLiteral(R"(Expected a number for "wyrles[2].settings.budget_caps.x" but found a string.)"));
    }
    try {
        r.fail(QStringLiteral("Missing provider_account_id / account_id"));
    } catch (const json::JSONError &error) {
        EXPECT_EQ(error.kind(), json::JSONError::Kind::invalidValue);
        EXPECT_EQ(error.path(), QStringLiteral("wyrles[2]"));
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("Missing provider_account_id / account_id")));
    }
}

TEST(Reader, ObjectOrJsonTextTakesThreeTriesAndNeverFails)
{
    const Settings autoRoute{.autoRouteEnabled = true};
    struct Case
    {
        const char *settings; // the JSON value under "settings", or nullptr for absent
        std::optional<Settings> expected;
    };
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"null", std::nullopt},
        {R"({"auto_route_enabled":true})", autoRoute},
        {"{}", Settings{}},
        {R"("{\"auto_route_enabled\":true}")", autoRoute},
        {R"("{}")", Settings{}},
        {R"({"budget_caps":{"x":"1"}})", std::nullopt}, // object that does not read
        {R"("{\"budget_caps\":{\"x\":\"1\"}}")", std::nullopt},
        {R"("not json")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("null")", std::nullopt},
        {R"("[]")", std::nullopt},
        {"42", std::nullopt},
        {"true", std::nullopt},
        {"[{}]", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "absent");
        const QByteArray extra = c.settings ? QByteArray(R"(,"settings":)") + c.settings : QByteArray();
        EXPECT_EQ(json::decode<Space>(minimalSpace(extra)).settings, c.expected);
    }
}

TEST(Reader, TolerantSwallowsFailuresAndLossyListKeepsWhatReads)
{
    const json::Reader r(QJsonDocument::fromJson(R"({
        "good": {"id": "a"},
        "bad": {"id": 1},
        "scalar": 3,
        "items": [{"id": "a"}, {"id": 1}, null, "x", [], {"id": "b", "size": 2}, {"size": 3}],
        "not_list": {"id": "a"}
    })")
                             .object());

    EXPECT_EQ(r.tolerant<RecordItem>("good"), RecordItem{QStringLiteral("a")});
    EXPECT_EQ(r.tolerant<RecordItem>("bad"), std::nullopt);
    EXPECT_EQ(r.tolerant<RecordItem>("scalar"), std::nullopt);
    EXPECT_EQ(r.tolerant<RecordItem>("absent"), std::nullopt);
    EXPECT_THROW(r.optional<RecordItem>("bad"), json::JSONError) << "only the tolerant form swallows";

    EXPECT_EQ(r.lossyList<RecordItem>("items"),
        (QList<RecordItem>{RecordItem{QStringLiteral("a")}, RecordItem{QStringLiteral("b"), 2}}));
    EXPECT_TRUE(r.lossyList<RecordItem>("not_list").isEmpty());
    EXPECT_TRUE(r.lossyList<RecordItem>("absent").isEmpty());
    EXPECT_THROW(r.required<QList<RecordItem>>("items"), json::JSONError) << "a strict list fails on one bad element";
}

// A reader answers every key exactly as Qt's object does, whatever it asked
// before: small objects remember the members they found and answer other keys
// from that, so a key asked again, keys of every string form and keys that
// hash alike must all still read right. Larger objects are searched through
// the keys of the last objects read, so an object of as many members with
// other keys, read after them, must not be taken for one of them; and they
// answer a key like the one asked at its turn of the last such object from
// that, so other keys at the same turns must still read right.
TEST(Reader, FindsMembersAsQtDoesWhateverWasAskedBefore)
{
    // The keys ask, in order; each is a UTF-8 literal unless marked: "L:" as
    // Latin-1, "U:" as UTF-16.
    struct Case
    {
        const char *object;
        std::vector<const char *> keys;
    };
    const Case cases[] = {
        {"{}", {"a", "U:a", "L:\xe9"}},
        // Every member found, then absent keys and found ones again.
        {R"({"delta":"x"})", {"delta", "tool", "status", "delta", "U:delta", "L:delta", "message_id"}},
        {R"({"tool":"t","status":"s"})", {"delta", "tool", "status", "outcome", "status", "tool"}},
        // Two keys of one size that share their first and last eight bytes.
        {R"({"abcdefgh_1_ijklmnop":1})", {"abcdefgh_1_ijklmnop", "abcdefgh_2_ijklmnop", "abcdefgh_1_ijklmnop"}},
        {R"({"abcdefgh_1_ijklmnop":1})", {"abcdefgh_2_ijklmnop", "abcdefgh_1_ijklmnop", "abcdefgh_2_ijklmnop"}},
        // Keys beyond ASCII, found by each form, then absent ones of each form.
        {"{\"caf\xc3\xa9\":1,\"a\":2}", {"caf\xc3\xa9", "a", "b", "U:b", "L:caf\xe9", "L:cafe", "U:caf\xc3\xa9"}},
        {"{\"caf\xc3\xa9\":1,\"a\":2}", {"L:caf\xe9", "a", "caf\xc3\xa9", "cafe", "U:a"}},
        {"{\"caf\xc3\xa9\":1,\"a\":2}", {"U:caf\xc3\xa9", "a", "L:b", "caf\xc3\xa9"}},
        // A duplicate keeps its last value, as in Qt.
        {R"({"a":1,"a":2,"b":3})", {"a", "b", "c", "a"}},
        // Eight members and nine: the largest object searched the small way, and one past it.
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8})",
            {"h", "a", "d", "b", "c", "e", "f", "g", "i", "a", "h"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9})", {"i", "a", "z", "e", "U:i", "L:b"}},
        {R"({"":1,"k":2})", {"", "k", "U:", "x"}},
        // Nine members, then nine with one key other, then the first again.
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9})", {"a", "i", "j"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"j":10})", {"i", "j", "a", "h", "U:j", "L:i"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9})", {"j", "i", "e"}},
        // The same keys but the last spelled one letter longer.
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"ii":9})", {"i", "ii", "a"}},
        // Keys that hash alike, one present.
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"abcdefgh_1_ijklmnop":9})",
            {"abcdefgh_2_ijklmnop", "abcdefgh_1_ijklmnop", "h"}},
        // A key beyond ASCII, and a duplicate, in a larger object.
        {"{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"e\":5,\"f\":6,\"g\":7,\"h\":8,\"caf\xc3\xa9\":9}",
            {"caf\xc3\xa9", "L:caf\xe9", "U:caf\xc3\xa9", "cafe", "a", "i"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9,"a":10})", {"a", "i", "j"}},
        // Objects of one shape asked alike, then at the same turns keys of the
        // same size, a key found before asked for absent, a longer and an
        // empty key, the same bytes as Latin-1 and UTF-16, and the first
        // order again.
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"id":9})", {"id", "zz", "a", "h"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"id":10})", {"id", "zz", "a", "h"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"id":11})", {"zz", "id", "h", "a"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"id":12})", {"ie", "i", "b", ""}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"id":13})", {"L:id", "U:zz", "U:a", "L:h"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"id":14})", {"idx", "id", "a", "h"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"id":15})", {"id", "zz", "a", "h"}},
        // Keys of 17 to 24 bytes asked at one turn, then one past the bytes
        // kept for a turn, in objects of one shape.
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"abcdefgh_ijklmnop_1":9,"abcdefgh_ijklmnop_qrstuvw_1":10})",
            {"abcdefgh_ijklmnop_1", "abcdefgh_ijklmnop_qrstuvw_1"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"abcdefgh_ijklmnop_1":9,"abcdefgh_ijklmnop_qrstuvw_1":10})",
            {"abcdefgh_ijklmnop_2", "abcdefgh_ijklmnop_qrstuvw_2", "abcdefgh_ijklmnop_1",
                "abcdefgh_ijklmnop_qrstuvw_1"}},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"abcdefgh_ijklmnop_1":9,"abcdefgh_ijklmnop_qrstuvw_1":10})",
            {"abcdefgh_ijklmnop_1", "abcdefgh_ijklmnop_qrstuvw_1", "abcdefgh_ijklmnop_2",
                "abcdefgh_ijklmnop_qrstuvw_2"}},
        // A key beyond Latin-1 is no "?".
        {"{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"e\":5,\"f\":6,\"g\":7,\"h\":8,\"\xe6\x97\xa5\":9}",
            {"?", "L:?", "\xe6\x97\xa5", "U:\xe6\x97\xa5", "a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        const QJsonObject object = QJsonDocument::fromJson(c.object).object();
        const json::Reader r(object);
        for (const char *asked : c.keys) {
            SCOPED_TRACE(asked);
            const QByteArray text(asked);
            QAnyStringView key(text);
            QString utf16;
            if (text.startsWith("L:")) {
                key = QLatin1String(text.constData() + 2);
            } else if (text.startsWith("U:")) {
                utf16 = QString::fromUtf8(text.sliced(2));
                key = utf16;
            }
            const QJsonValue expected = object.value(key.toString());
            EXPECT_EQ(r.contains(key), !expected.isUndefined());
            EXPECT_EQ(r.optional<QJsonValue>(key).value_or(QJsonValue(QJsonValue::Undefined)), expected);
        }
    }
}
