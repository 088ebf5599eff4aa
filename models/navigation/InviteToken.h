#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

// The longest invitation token the app stages; real ones are a few dozen
// characters.
inline constexpr qsizetype kMaxInviteTokenLength = 512;

// An invitation token as the app stages, keeps and sends it: the text trimmed
// of white space and line breaks, then 1 to kMaxInviteTokenLength printable
// ASCII characters (space to "~"). None for anything else: a link can carry
// a NUL, a direction override or a megabyte, and none of them is a token.
std::optional<QString> acceptableInviteToken(QStringView text);

} // namespace quorell
