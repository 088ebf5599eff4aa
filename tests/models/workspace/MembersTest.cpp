// Members, invitations and participants: strict JSON, and the naming rules
// that label people everywhere.

#include "models/workspace/Members.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;
using test::object;
using test::u8;

namespace {

// Fixes role and join time, so members built here differ only in id, name and email and can be
// compared whole. The name parameter comes before the email one, although the initialisers run the
// other way round, because designated initialisers must follow the declaration order.
WyrleMember member(QString userId, std::optional<QString> name = {}, std::optional<QString> email = {})
{
    return WyrleMember{.userId = std::move(userId),
        .role = QStringLiteral("member"),
        .joinedAt = QStringLiteral("2026-01-01T00:00:00Z"),
        .email = std::move(email),
        .name = std::move(name)};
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

    // Null optionals are accepted but not written back, so this record encodes to a shorter object
    // than the one it came from.
    const QByteArray nulls = R"({"user_id":"u1","role":"owner","joined_at":"x","email":null,"name":null})";
    EXPECT_EQ(json::decode<WyrleMember>(nulls).toJson(), object(R"({"user_id":"u1","role":"owner","joined_at":"x"})"));

    // Each entry belongs to a different record type and is picked by index below, so the order
    // matters: member, invite, activity invite, participant. The empty email in the first one must
    // come back as "", not vanish as if it were absent.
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
    // Each decode is wrapped in a function without a result, so records of different types fit in
    // one table and the exception is raised inside EXPECT_THROW and not while the table is built.
    struct Case
    {
        const char *label;
        std::function<void()> decode;
    };
    const QList<Case> cases = {
        {"member without role", [] { json::decode<WyrleMember>(R"({"user_id":"u","joined_at":"t"})"); }},
        {"member with null user id",
            [] { json::decode<WyrleMember>(R"({"user_id":null,"role":"r","joined_at":"t"})"); }},
        {"member with numeric name",
            [] { json::decode<WyrleMember>(R"({"user_id":"u","role":"r","joined_at":"t","name":1})"); }},
        {"invite without created_at",
            [] {
                json::decode<WyrleInvite>(R"({"id":"i","wyrle_id":"w","role":"r","invited_by":"u","expires_at":"t"})");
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
                // The first member is valid and the second has no joined_at. The whole list fails;
                // the good entry is not returned on its own.
                json::decode<QList<WyrleMember>>(
                    R"([{"user_id":"u","role":"r","joined_at":"t"},{"user_id":"v","role":"r"}])");
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The type matters as well as the failure: an exception not derived from JSONError would
        // fail the case.
        EXPECT_THROW(c.decode(), json::JSONError);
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
    // An empty name or email counts as missing, but blanks are not trimmed, so a name of three
    // spaces is shown as it is and the email is not used.
    const QList<Case> cases = {
        {u8("Ann"), u8("a@b.c"), u8("Ann")},
        {u8(""), u8("a@b.c"), u8("a@b.c")},
        {std::nullopt, u8("a@b.c"), u8("a@b.c")},
        {u8("   "), u8("a@b.c"), u8("   ")},
        {u8(""), u8(""), u8("Member")},
        {std::nullopt, std::nullopt, u8("Member")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(member(u8("u"), c.name, c.email).displayName(), c.expected);
        // Runs the same table through the participant type, which keeps its own implementation of
        // the rule reachable under another method name; the two must give the same label.
        const ThreadParticipant participant{.userId = u8("u"),
            .addedBy = u8("v"),
            .addedAt = u8("t"),
            .name = c.name,
            .email = c.email};
        EXPECT_EQ(participant.ownDisplayName(), c.expected);
    }
}

TEST(Members, ExcludingUserComparesIdsIgnoringCaseAndKeepsOrder)
{
    // One member has an empty id on purpose. It stays when "ABC" removes "abc", and it also stays
    // when the id to exclude is itself empty, since an empty id means that there is nobody to
    // exclude.
    const QList<WyrleMember> members = {member(u8("x")), member(u8("abc")), member(u8("")), member(u8("y"))};
    EXPECT_EQ(WyrleMember::excludingUser(members, u8("ABC")),
        (QList<WyrleMember>{member(u8("x")), member(u8("")), member(u8("y"))}));
    EXPECT_EQ(WyrleMember::excludingUser(members, std::nullopt), members);
    EXPECT_EQ(WyrleMember::excludingUser(members, u8("")), members) << "the empty id is not excluded";
    EXPECT_EQ(WyrleMember::excludingUser(members, u8("nobody")), members);
}

TEST(Members, ParticipantLabelTakesTheFirstMatchingMembersName)
{
    // The id "U1" differs from the second member's "u1" only in letter case, and the third member
    // has it exactly.
    const ThreadParticipant named{.userId = u8("U1"),
        .addedBy = u8("v"),
        .addedAt = u8("t"),
        .name = u8("Own Name"),
        .email = {}};
    const QList<WyrleMember> members = {member(u8("u0"), u8("Zed")), member(u8("u1"), std::nullopt, u8("first@x")),
        member(u8("U1"), u8("Second"))};
    // List order decides, not the closer spelling: "u1" comes before "U1" and wins. It has no
    // name, so its email becomes the label, even though the participant has a name.
    EXPECT_EQ(named.displayName(members), u8("first@x")) << "member wins over the participant's own name";
    EXPECT_EQ(named.displayName({}), u8("Own Name"));
    // Without a matching member the participant's own name is used, whether the list is empty or
    // holds only other people.
    EXPECT_EQ(named.displayName({member(u8("u2"), u8("Other"))}), u8("Own Name"));

    // The list below does hold a member with an empty id. Matching the two would give a
    // participant without an id some other person's name, so the lookup is skipped and the own
    // email is used.
    const ThreadParticipant anonymous{.userId = u8(""),
        .addedBy = u8("v"),
        .addedAt = u8("t"),
        .name = {},
        .email = u8("me@x")};
    EXPECT_EQ(anonymous.displayName({member(u8(""), u8("Empty Id Member"))}), u8("me@x"))
        << "an empty user id matches nobody";
}

TEST(Members, EqualityAndHashCoverOptionalPresence)
{
    // An absent name and an empty one are different values, although display treats both as
    // missing.
    const WyrleMember absent = member(u8("u"));
    const WyrleMember empty = member(u8("u"), u8(""));
    EXPECT_NE(absent, empty);
    // Unequal values may share a hash in general; here the difference shows that presence goes
    // into the hash and not just the text.
    EXPECT_NE(qHash(absent), qHash(empty));
    // Two members built separately must hash alike when equal, or lookups in a QHash or QSet would
    // miss them.
    EXPECT_EQ(qHash(member(u8("u"), u8("Ann"))), qHash(member(u8("u"), u8("Ann"))));

    const ThreadParticipant p{.userId = u8("u"), .addedBy = u8("v"), .addedAt = u8("t"), .name = {}, .email = {}};
    ThreadParticipant withEmail = p;
    withEmail.email = u8("");
    EXPECT_NE(p, withEmail);
}
