// The wyrle record: its lenient kind, tolerant settings, defaults, what it
// always writes, and the errors that fail it whole.

#include "models/workspace/Wyrle.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/time/Iso8601.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;

namespace {

// The smallest wyrle the backend can send, with extra members spliced in.
QByteArray wyrleJson(const QByteArray &extra = {})
{
    // extra has to begin with its own comma, as it is spliced in before the closing brace.
    // updated_at carries a fraction of .250 on purpose, so that the tests can see what becomes of
    // it when the record is written.
    return R"({"id":"w1","name":"Studio","owner_id":"u1",)"
           R"("created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-02T10:00:00.250Z")"
        + extra + "}";
}

} // namespace

TEST(Wyrle, MinimalRecordTakesDefaultsAndWritesOnlyWhatItAlwaysHolds)
{
    // Runs twice, first with the optional keys missing and then with each of them null. Both must
    // give the same record and the same output.
    for (const QByteArray &nulls : {QByteArray(),
             QByteArray(R"(,"wyrle_type":null,"icon_symbol":null,"icon_tint":null,)"
                        R"("model_context":null,"tenant_id":null,"avatar":null,)"
                        R"("member_ids":null,"thread_count":null,"settings":null,)"
                        R"("is_default":null)")}) {
        SCOPED_TRACE(nulls.constData());
        const Wyrle wyrle = json::decode<Wyrle>(wyrleJson(nulls));
        EXPECT_EQ(wyrle.wyrleType, WyrleType::personal);
        EXPECT_TRUE(wyrle.memberIds.isEmpty());
        EXPECT_EQ(wyrle.threadCount, 0);
        EXPECT_FALSE(wyrle.isDefault);
        EXPECT_EQ(wyrle.settings, std::nullopt);
        EXPECT_EQ(wyrle.avatar, std::nullopt);

        // Absent optionals such as avatar and settings are left out, while the kind, the member
        // list, the count and is_default are written even at their defaults. The fraction is cut:
        // 10:00:00.250Z goes out as 10:00:00Z.
        EXPECT_EQ(wyrle.toJson(),
            object(R"({"id":"w1","name":"Studio","wyrle_type":"personal","owner_id":"u1",)"
                   R"("member_ids":[],"thread_count":0,"is_default":false,)"
                   R"("created_at":"2026-03-01T10:00:00Z",)"
                   R"("updated_at":"2026-03-02T10:00:00Z"})"));
    }
}

// Within a record the kind is compared without trimming or case folding, and any other text reads
// as personal, so a new kind from the backend does not fail the record. The leniency covers text
// and null only: a number or an object there still fails, as failingMembers shows.
TEST(Wyrle, OnlyTheExactWordSharedIsShared)
{
    struct Case
    {
        const char *member; // the "wyrle_type" member, or "" for none
        WyrleType expected;
    };
    const Case cases[] = {
        {R"(,"wyrle_type":"shared")", WyrleType::shared},
        {R"(,"wyrle_type":"personal")", WyrleType::personal},
        {R"(,"wyrle_type":"Shared")", WyrleType::personal},
        {R"(,"wyrle_type":"SHARED")", WyrleType::personal},
        {R"(,"wyrle_type":" shared")", WyrleType::personal},
        {R"(,"wyrle_type":"shared\n")", WyrleType::personal},
        {R"(,"wyrle_type":"")", WyrleType::personal},
        {R"(,"wyrle_type":"team")", WyrleType::personal},
        {R"(,"wyrle_type":null)", WyrleType::personal},
        {"", WyrleType::personal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        const Wyrle wyrle = json::decode<Wyrle>(wyrleJson(c.member));
        EXPECT_EQ(wyrle.wyrleType, c.expected);
        // An unknown kind goes back out as "personal".
        EXPECT_EQ(wyrle.toJson().value(QLatin1String("wyrle_type")),
            QJsonValue(QLatin1String(c.expected == WyrleType::shared ? "shared" : "personal")));
    }

    // On its own the kind is strict.
    EXPECT_EQ(json::decode<WyrleType>(R"("shared")"), WyrleType::shared);
    // The fallback to personal belongs to decoding the record, not to decoding the kind. Moving it
    // into the kind's own decoder would break these two checks.
    EXPECT_THROW(json::decode<WyrleType>(R"("Shared")"), json::JSONError);
    EXPECT_THROW(json::decode<WyrleType>(R"("team")"), json::JSONError);
}

// Settings that cannot be read become absent and the rest of the record survives, unlike the other
// keys, where a wrong type throws. The value may be an object or a string that itself holds JSON,
// and both forms go through the same checks.
TEST(Wyrle, SettingsArriveAsObjectOrJsonTextAndNeverFailTheWyrle)
{
    const WyrleSettings autoRoute{.autoRouteEnabled = true};
    struct Case
    {
        const char *settings; // the JSON value under "settings"
        std::optional<WyrleSettings> expected;
    };
    // One bad value drops the settings as a whole: with "daily":"5" nothing is kept, not even the
    // valid keys that might stand beside it. Absent and empty differ: {} gives settings with no
    // field set, and so do null fields and unknown keys, while "", "null" and 42 give no settings
    // at all.
    const Case cases[] = {
        {R"({"auto_route_enabled":true})", autoRoute},
        {R"("{\"auto_route_enabled\":true}")", autoRoute},
        {"{}", WyrleSettings{}},
        {R"({"budget_caps":{"daily":"5"}})", std::nullopt},
        {R"({"auto_route_enabled":"yes"})", std::nullopt},
        {R"({"preferred_surfaces":["mac",1]})", std::nullopt},
        {R"("{\"notification_privacy\":1}")", std::nullopt},
        {R"("not json")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("null")", std::nullopt},
        {"42", std::nullopt},
        {"false", std::nullopt},
        {"[]", std::nullopt},
        {R"({"auto_route_enabled":null,"budget_caps":null,"unknown":7})", WyrleSettings{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        const Wyrle wyrle = json::decode<Wyrle>(wyrleJson(QByteArray(R"(,"settings":)") + c.settings));
        EXPECT_EQ(wyrle.settings, c.expected);
    }

    // Settings present but empty are written as an empty object, never as text.
    Wyrle wyrle = json::decode<Wyrle>(wyrleJson(R"(,"settings":"{}")"));
    // The settings came in as the text "{}", so this covers both the change of form and the rule
    // that empty settings are not mistaken for absent ones.
    EXPECT_EQ(wyrle.toJson().value(QLatin1String("settings")), QJsonValue(QJsonObject()));
}

TEST(Wyrle, FullRecordRoundTrips)
{
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Reading or
    // writing it by way of a double would turn it into 9007199254740992, so it catches any loss of
    // precision. The settings are sent as text, with every field filled.
    const QByteArray full =
        wyrleJson(R"(,"wyrle_type":"shared","icon_symbol":"star","icon_tint":"teal","model_context":"ctx",)"
                  R"("tenant_id":"t1","avatar":"","member_ids":["u1","u2"],"thread_count":9007199254740993,)"
                  R"("is_default":true,"settings":"{\"default_memory_policy\":{\"notes\":\"keep\"},)"
                  R"(\"budget_caps\":{\"daily\":2.5},\"auto_route_enabled\":false,)"
                  R"(\"preferred_surfaces\":[\"mac\"],\"notification_privacy\":true}")");
    const Wyrle wyrle = json::decode<Wyrle>(full);
    EXPECT_EQ(wyrle.threadCount, 9007199254740993LL);
    EXPECT_EQ(wyrle.avatar, QString()) << "empty text is present, not absent";
    // Guards the dereferences of settings below.
    ASSERT_TRUE(wyrle.settings);
    EXPECT_EQ(wyrle.settings->budgetCaps, (QMap<QString, double>{{QStringLiteral("daily"), 2.5}}));
    EXPECT_EQ(wyrle.settings->defaultMemoryPolicy,
        (QMap<QString, QString>{{QStringLiteral("notes"), QStringLiteral("keep")}}));

    // The output does not mirror the input here: settings read from text are written as an object.
    // The full text therefore cannot be compared with the output as it stands.
    const QJsonObject written = wyrle.toJson();
    EXPECT_TRUE(written.value(QLatin1String("settings")).isObject());
    EXPECT_EQ(written.value(QLatin1String("avatar")), QJsonValue(QString()));
    // Looks at the encoded bytes, so that every digit of the count is checked as it would be sent.
    EXPECT_TRUE(json::encode(wyrle).contains(R"("thread_count":9007199254740993)"));

    // Whole-second dates: the millisecond of updated_at is not kept.
    Wyrle expected = wyrle;
    // Only updatedAt is adjusted, from 10:00:00.250 to 10:00:00. Everything else, the large count
    // and the settings included, must survive the trip unchanged.
    expected.updatedAt = *iso8601::parse(QStringLiteral("2026-03-02T10:00:00Z"));
    EXPECT_EQ(json::decode<Wyrle>(json::encode(wyrle)), expected);
}

TEST(Wyrle, BadRequiredOrWronglyTypedKeysFailTheWholeRecord)
{
    // In turn: id, owner_id, created_at and updated_at missing, name null, and a created_at that
    // has a date but no time. These keys have no defaults to fall back on.
    const char *failing[] = {
        R"({"name":"Studio","owner_id":"u1","created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"})",
        R"({"id":"w1","name":"Studio","created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"})",
        R"({"id":"w1","name":"Studio","owner_id":"u1","updated_at":"2026-03-01T10:00:00Z"})",
        R"({"id":"w1","name":"Studio","owner_id":"u1","created_at":"2026-03-01T10:00:00Z"})",
        R"({"id":"w1","name":null,"owner_id":"u1","created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z"})",
        R"({"id":"w1","name":"Studio","owner_id":"u1","created_at":"2026-03-01","updated_at":"2026-03-01T10:00:00Z"})",
    };
    for (const char *json : failing) {
        SCOPED_TRACE(json);
        EXPECT_THROW(json::decode<Wyrle>(json), json::JSONError);
    }
    // All of these keys may be missing or null, yet a value of the wrong type is an error and not
    // a reason to use the default. Nothing is converted: "3" is no count, 2.5 is not rounded and 0
    // is not false. A single bad entry in member_ids fails the record too.
    const char *failingMembers[] = {
        R"(,"wyrle_type":1)",
        R"(,"wyrle_type":{"kind":"shared"})",
        R"(,"thread_count":"3")",
        R"(,"thread_count":2.5)",
        R"(,"is_default":"true")",
        R"(,"is_default":0)",
        R"(,"member_ids":"u1")",
        R"(,"member_ids":["u1",2])",
        R"(,"avatar":7)",
    };
    for (const char *member : failingMembers) {
        SCOPED_TRACE(member);
        EXPECT_THROW(json::decode<Wyrle>(wyrleJson(member)), json::JSONError);
    }
}

TEST(Wyrle, EqualityAndHashCoverEveryField)
{
    // The same settings arrive once as an object and once as text. The record keeps no trace of
    // which form it was, so both the comparison and the hash must agree.
    const Wyrle base = json::decode<Wyrle>(wyrleJson(R"(,"settings":{"auto_route_enabled":true})"));
    Wyrle same = json::decode<Wyrle>(wyrleJson(R"(,"settings":"{\"auto_route_enabled\":true}")"));
    EXPECT_EQ(base, same);
    EXPECT_EQ(qHash(base), qHash(same));

    // Each entry gives one field a value that base does not have. The avatar goes from absent to
    // empty text, which must count as a difference. The change to notificationPrivacy dereferences
    // settings, so base has to be decoded with settings present.
    test::FieldCheck(base)
        .field("name", &Wyrle::name, QStringLiteral("Other"))
        .field("wyrleType", &Wyrle::wyrleType, WyrleType::shared)
        .field("avatar", &Wyrle::avatar, QString())
        .field("memberIds", &Wyrle::memberIds, {QStringLiteral("u1")})
        .field("threadCount", &Wyrle::threadCount, 1)
        .change("settings.notificationPrivacy", [](Wyrle &w) { w.settings->notificationPrivacy = false; })
        .field("settings", &Wyrle::settings, std::nullopt)
        .field("isDefault", &Wyrle::isDefault, true)
        .field("updatedAt", &Wyrle::updatedAt, base.updatedAt.addSecs(1));
}
