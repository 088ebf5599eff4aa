// Members, invitations and participants: strict JSON, and the naming rules
// that label people everywhere.

#include "models/workspace/Members.h"

#include "base/json/Document.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include <functional>

using namespace quorell;

namespace {

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

WyrleMember member(QString userId, std::optional<QString> name = {}, std::optional<QString> email = {})
{
    return WyrleMember{.userId = std::move(userId), .role = QStringLiteral("member"),
                       .joinedAt = QStringLiteral("2026-01-01T00:00:00Z"), .email = std::move(email),
                       .name = std::move(name)};
}

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(Members, RecordsRoundTripAndLeaveAbsentOptionalsOut)
{
    const QByteArray memberJson = R"({"user_id":"u1","role":"owner","joined_at":"2026-01-01T09:00:00.5Z"})";
    const WyrleMember m = json::decode<WyrleMember>(memberJson);
    EXPECT_EQ(m.email, std::nullopt);
    EXPECT_EQ(m.name, std::nullopt);
    EXPECT_EQ(m.joinedAt, QStringLiteral("2026-01-01T09:00:00.5Z")) << "timestamps stay the text received";
    EXPECT_EQ(m.toJson(), object(memberJson));

    const QByteArray nulls = R"({"user_id":"u1","role":"owner","joined_at":"x","email":null,"name":null})";
    EXPECT_EQ(json::decode<WyrleMember>(nulls).toJson(),
              object(R"({"user_id":"u1","role":"owner","joined_at":"x"})"));

    const QList<QByteArray> full = {
        R"({"user_id":"u1","role":"admin","joined_at":"t","email":"","name":"Ann"})",
        R"({"id":"i1","wyrle_id":"w1","invitee_email":"a@b.c","invitee_user_id":"u2","role":"member",)"
        R"("invited_by":"u1","expires_at":"t1","accepted_at":"t2","revoked_at":"t3","created_at":"t0"})",
        R"({"id":"i1","wyrle_id":"w1","wyrle_name":"Team","role":"member","invited_by_name":"Ann",)"
        R"("expires_at":"t1","token":"tok"})",
        R"({"user_id":"u1","added_by":"u2","added_at":"t","name":"Ann","email":"a@b.c"})",
    };
    EXPECT_EQ(json::decode<WyrleMember>(full[0]).toJson(), object(full[0]));
    EXPECT_EQ(json::decode<WyrleInvite>(full[1]).toJson(), object(full[1]));
    EXPECT_EQ(json::decode<ActivityWyrleInvite>(full[2]).toJson(), object(full[2]));
    EXPECT_EQ(json::decode<ThreadParticipant>(full[3]).toJson(), object(full[3]));
}

TEST(Members, MissingNullOrWrongTypedFieldsFailTheRecord)
{
    struct Case
    {
        const char *label;
        std::function<void()> decode;
    };
    const QList<Case> cases = {
        {"member without role",
         [] { json::decode<WyrleMember>(R"({"user_id":"u","joined_at":"t"})"); }},
        {"member with null user id",
         [] { json::decode<WyrleMember>(R"({"user_id":null,"role":"r","joined_at":"t"})"); }},
        {"member with numeric name",
         [] { json::decode<WyrleMember>(R"({"user_id":"u","role":"r","joined_at":"t","name":1})"); }},
        {"invite without created_at",
         [] {
             json::decode<WyrleInvite>(
                 R"({"id":"i","wyrle_id":"w","role":"r","invited_by":"u","expires_at":"t"})");
         }},
        {"invite with boolean accepted_at",
         [] {
             json::decode<WyrleInvite>(R"({"id":"i","wyrle_id":"w","role":"r","invited_by":"u",)"
                                       R"("expires_at":"t","created_at":"t","accepted_at":true})");
         }},
        {"activity invite without token",
         [] {
             json::decode<ActivityWyrleInvite>(
                 R"({"id":"i","wyrle_id":"w","wyrle_name":"n","role":"r","expires_at":"t"})");
         }},
        {"participant with numeric added_at",
         [] { json::decode<ThreadParticipant>(R"({"user_id":"u","added_by":"v","added_at":5})"); }},
        {"list with one bad member",
         [] {
             json::decode<QList<WyrleMember>>(
                 R"([{"user_id":"u","role":"r","joined_at":"t"},{"user_id":"v","role":"r"}])");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(c.decode(), json::JsonError);
    }
}

TEST(Members, DisplayNamePrefersNameThenEmailThenMember)
{
    struct Case
    {
        std::optional<QString> name;
        std::optional<QString> email;
        QString expected;
    };
    const QList<Case> cases = {
        {s("Ann"), s("a@b.c"), s("Ann")},
        {s(""), s("a@b.c"), s("a@b.c")},
        {std::nullopt, s("a@b.c"), s("a@b.c")},
        {s("   "), s("a@b.c"), s("   ")},
        {s(""), s(""), s("Member")},
        {std::nullopt, std::nullopt, s("Member")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(member(s("u"), c.name, c.email).displayName(), c.expected);
        const ThreadParticipant participant{.userId = s("u"), .addedBy = s("v"), .addedAt = s("t"),
                                            .name = c.name, .email = c.email};
        EXPECT_EQ(participant.ownDisplayName(), c.expected);
    }
}

TEST(Members, ExcludingUserComparesIdsIgnoringCaseAndKeepsOrder)
{
    const QList<WyrleMember> members = {member(s("x")), member(s("abc")), member(s("")), member(s("y"))};
    EXPECT_EQ(WyrleMember::excludingUser(members, s("ABC")),
              (QList<WyrleMember>{member(s("x")), member(s("")), member(s("y"))}));
    EXPECT_EQ(WyrleMember::excludingUser(members, std::nullopt), members);
    EXPECT_EQ(WyrleMember::excludingUser(members, s("")), members) << "the empty id is not excluded";
    EXPECT_EQ(WyrleMember::excludingUser(members, s("nobody")), members);
}

TEST(Members, ParticipantLabelTakesTheFirstMatchingMembersName)
{
    const ThreadParticipant named{.userId = s("U1"), .addedBy = s("v"), .addedAt = s("t"),
                                  .name = s("Own Name"), .email = {}};
    const QList<WyrleMember> members = {member(s("u0"), s("Zed")), member(s("u1"), std::nullopt, s("first@x")),
                                        member(s("U1"), s("Second"))};
    EXPECT_EQ(named.displayName(members), s("first@x")) << "member wins over the participant's own name";
    EXPECT_EQ(named.displayName({}), s("Own Name"));
    EXPECT_EQ(named.displayName({member(s("u2"), s("Other"))}), s("Own Name"));

    const ThreadParticipant anonymous{.userId = s(""), .addedBy = s("v"), .addedAt = s("t"), .name = {},
                                      .email = s("me@x")};
    EXPECT_EQ(anonymous.displayName({member(s(""), s("Empty Id Member"))}), s("me@x"))
        << "an empty user id matches nobody";
}

TEST(Members, EqualityAndHashCoverOptionalPresence)
{
    const WyrleMember absent = member(s("u"));
    const WyrleMember empty = member(s("u"), s(""));
    EXPECT_NE(absent, empty);
    EXPECT_NE(qHash(absent), qHash(empty));
    EXPECT_EQ(qHash(member(s("u"), s("Ann"))), qHash(member(s("u"), s("Ann"))));

    const ThreadParticipant p{.userId = s("u"), .addedBy = s("v"), .addedAt = s("t"), .name = {}, .email = {}};
    ThreadParticipant withEmail = p;
    withEmail.email = s("");
    EXPECT_NE(p, withEmail);
}
