// A connected account as the backend reports it: strict on its own keys,
// forgiving about its metadata, and written back so it reads the same.

#include "models/connectedapps/ConnectedApp.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;
using test::u8;

namespace {

QByteArray connectedAppJson(const QByteArray &extra = {})
{
    // Holds just the five required keys. The extra text goes after scopes and must therefore begin
    // with a comma.
    return R"({"id":"acc-1234","provider":"slack","display_name":"Acme","status":"connected","scopes":[])" + extra
        + "}";
}

} // namespace

TEST(ConnectedApp, ReadsRequiredOptionalAndDefaultedKeys)
{
    // The key named extra is unknown to the record and must be ignored, not refused.
    const ConnectedApp app = json::decode<ConnectedApp>(connectedAppJson(
        R"(,"last_sync_at":"2026-03-01T10:00:00.250Z","external_login":"acme-bot","used_in":["w1","w2"],"extra":1)"));
    EXPECT_EQ(app.scopes, QStringList());
    // The fraction .250 has to arrive as 250 milliseconds, and the trailing Z as UTC.
    EXPECT_EQ(app.lastSyncAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(app.externalLogin, u8("acme-bot"));
    EXPECT_EQ(app.usedIn, (QStringList{u8("w1"), u8("w2")}));

    // For an optional key null means the same as leaving it out; for used_in that is an empty
    // list.
    const ConnectedApp bare =
        json::decode<ConnectedApp>(connectedAppJson(R"(,"last_sync_at":null,"external_login":null,"used_in":null)"));
    EXPECT_EQ(bare.lastSyncAt, std::nullopt);
    EXPECT_EQ(bare.externalLogin, std::nullopt);
    EXPECT_TRUE(bare.usedIn.isEmpty());
    EXPECT_FALSE(bare.taskReminders);
    EXPECT_FALSE(bare.connectedWithToken);

    // A required key fails the record both when it is missing and when it is null. Each round
    // starts from a fresh valid object, so only one key is wrong at a time.
    for (const char *key : {"id", "provider", "display_name", "status", "scopes"}) {
        QJsonObject missing = object(connectedAppJson());
        missing.remove(QString::fromLatin1(key));
        EXPECT_FALSE(reads<ConnectedApp>(QJsonDocument(missing).toJson())) << key;
        missing.insert(QString::fromLatin1(key), QJsonValue::Null);
        EXPECT_FALSE(reads<ConnectedApp>(QJsonDocument(missing).toJson())) << key << " null";
    }
    // Optional keys may be absent but not of the wrong type. A list fails on a single wrong
    // element, as with the 1 in scopes, and a time without a zone, as in the last row, is refused
    // because it names no certain moment.
    const QList<QPair<const char *, QJsonValue>> wrongTypes = {{"scopes", u8("read")}, {"scopes", QJsonArray{1}},
        {"used_in", u8("w1")}, {"external_login", 7}, {"last_sync_at", u8("yesterday")},
        {"last_sync_at", u8("2026-03-01T10:00:00")}};
    for (const auto &[key, value] : wrongTypes) {
        QJsonObject wrong = object(connectedAppJson());
        wrong.insert(QString::fromLatin1(key), value);
        EXPECT_FALSE(reads<ConnectedApp>(QJsonDocument(wrong).toJson())) << key;
    }
}

TEST(ConnectedApp, MetadataGivesTwoFlagsAndNeverFailsTheRecord)
{
    // The source must match letter for letter: with capitals it does not count as a token. The two
    // members stand or fall together: task_reminders as "yes" also loses a good source, and a
    // source of 5 also loses a true task_reminders. Metadata that is no object gives false for
    // both, and the record is still read.
    const struct
    {
        const char *metadata;
        bool taskReminders;
        bool connectedWithToken;
    } cases[] = {
        {R"({"task_reminders":true,"source":"personal_access_token"})", true, true},
        {R"({"task_reminders":false})", false, false},
        {R"({"source":"personal_access_token"})", false, true},
        {R"({"source":"Personal_Access_Token"})", false, false},
        {R"({"source":"oauth","task_reminders":true})", true, false},
        {R"({})", false, false},
        {"null", false, false},
        // Malformed metadata counts as none at all: both flags false.
        {R"({"task_reminders":"yes","source":"personal_access_token"})", false, false},
        {R"({"task_reminders":true,"source":5})", false, false},
        {R"("personal_access_token")", false, false},
        {R"([true])", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.metadata);
        const ConnectedApp app =
            json::decode<ConnectedApp>(connectedAppJson(",\"metadata\":" + QByteArray(c.metadata)));
        EXPECT_EQ(app.taskReminders, c.taskReminders);
        EXPECT_EQ(app.connectedWithToken, c.connectedWithToken);
    }
}

TEST(ConnectedApp, WritesWhatItReadsBack)
{
    const ConnectedApp bare = json::decode<ConnectedApp>(connectedAppJson());
    // An absent time or login is left out, not written as null, while used_in and metadata are
    // written even when empty. The source appears only for an account connected with a token.
    EXPECT_EQ(bare.toJson(),
        object(R"({"id":"acc-1234","provider":"slack","display_name":"Acme","status":"connected",)"
               R"("scopes":[],"used_in":[],"metadata":{"task_reminders":false}})"));

    // The time carries an offset of two hours, so it is 08:00:00.25 in UTC; the moment has to
    // survive being written and read again.
    const ConnectedApp full = json::decode<ConnectedApp>(
        connectedAppJson(R"(,"last_sync_at":"2026-03-01T10:00:00.25+02:00","external_login":"","used_in":["w1"],)"
                         R"("metadata":{"task_reminders":true,"source":"personal_access_token"})"));
    const QJsonObject written = full.toJson();
    EXPECT_EQ(written.value(u8("metadata")).toObject(),
        object(R"({"task_reminders":true,"source":"personal_access_token"})"));
    // The fallback text tells a missing key from an empty one: an empty login must still be
    // written, or it would read back as no login.
    EXPECT_EQ(written.value(u8("external_login")).toString(u8("absent")), QString());
    EXPECT_EQ(json::decode<ConnectedApp>(QJsonDocument(written).toJson()), full);
}

TEST(ConnectedApp, AccountLabel)
{
    // A login that is not empty is the label. Otherwise it is the display name, a middle dot and
    // the last four characters of the id: acc-1234 gives 1234, and a shorter id is used whole. In
    // the last row the four are the flag, the accented e, z and z, which take eight UTF-16 units;
    // the last four units would lose the flag.
    const struct
    {
        std::optional<QString> externalLogin;
        QString id;
        QString label;
    } cases[] = {
        {u8("octocat"), u8("acc-1234"), u8("octocat")},
        {std::nullopt, u8("acc-1234"), u8("Acme \u00B7 1234")},
        {u8(""), u8("acc-1234"), u8("Acme \u00B7 1234")},
        {std::nullopt, u8("ab"), u8("Acme \u00B7 ab")},
        {std::nullopt, u8(""), u8("Acme \u00B7 ")},
        // Characters as a person counts them: a flag and an accented letter are one each.
        {std::nullopt, u8("x-\U0001F1EB\U0001F1F7e\u0301zz"), u8("Acme \u00B7 \U0001F1EB\U0001F1F7e\u0301zz")},
    };
    for (const auto &c : cases) {
        // Only the fields the label is built from are set; the others keep their defaults.
        const ConnectedApp app{.id = c.id, .displayName = u8("Acme"), .externalLogin = c.externalLogin};
        EXPECT_EQ(app.accountLabel(), c.label) << c.id.toStdString();
    }
}
