/*
 * Pairs each wire key with the record member that holds it and marks it required or optional. The
 * functions return deduced types, so a source file that calls one must include this header, and
 * inline lets several do so.
 */
#pragma once

// The wire fields of the records of Members.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/Members.h"

namespace quorell {

inline auto WyrleMember::jsonFields()
{
    // Key and member are tied only by this pairing: two swapped QString members would still
    // compile and exchange their values on the wire.
    return json::fields(json::required("user_id", &WyrleMember::userId), json::required("role", &WyrleMember::role),
        json::required("joined_at", &WyrleMember::joinedAt), json::optional("email", &WyrleMember::email),
        json::optional("name", &WyrleMember::name));
}

inline auto WyrleInvite::jsonFields()
{
    // The optional entries are the std::optional members: an invitation may name its invitee by
    // e-mail, by user id or both, and may be neither accepted nor revoked.
    return json::fields(json::required("id", &WyrleInvite::id), json::required("wyrle_id", &WyrleInvite::wyrleId),
        json::optional("invitee_email", &WyrleInvite::inviteeEmail),
        json::optional("invitee_user_id", &WyrleInvite::inviteeUserId), json::required("role", &WyrleInvite::role),
        json::required("invited_by", &WyrleInvite::invitedBy), json::required("expires_at", &WyrleInvite::expiresAt),
        json::optional("accepted_at", &WyrleInvite::acceptedAt), json::optional("revoked_at", &WyrleInvite::revokedAt),
        json::required("created_at", &WyrleInvite::createdAt));
}

inline auto ActivityWyrleInvite::jsonFields()
{
    // Listing the token here makes toJson write it out, so the resulting object is as secret as
    // the record.
    return json::fields(json::required("id", &ActivityWyrleInvite::id),
        json::required("wyrle_id", &ActivityWyrleInvite::wyrleId),
        json::required("wyrle_name", &ActivityWyrleInvite::wyrleName),
        json::required("role", &ActivityWyrleInvite::role),
        json::optional("invited_by_name", &ActivityWyrleInvite::invitedByName),
        json::required("expires_at", &ActivityWyrleInvite::expiresAt),
        json::required("token", &ActivityWyrleInvite::token));
}

inline auto ThreadParticipant::jsonFields()
{
    // Name and e-mail may both be missing, which is the case ownDisplayName() answers with
    // "Member".
    return json::fields(json::required("user_id", &ThreadParticipant::userId),
        json::required("added_by", &ThreadParticipant::addedBy),
        json::required("added_at", &ThreadParticipant::addedAt), json::optional("name", &ThreadParticipant::name),
        json::optional("email", &ThreadParticipant::email));
}

} // namespace quorell
