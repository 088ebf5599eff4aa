#pragma once

#include <QtCore/QString>

#include <optional>

// UUIDs as text: exactly 36 characters, hexadecimal groups of 8-4-4-4-12
// joined by "-", either letter case. No braces, no "urn:uuid:", no other length.
namespace quorell::text {

enum class LetterCase { lower, upper };

bool isUuid(QStringView text);
// text in the given letter case, or absent when it is not a UUID.
std::optional<QString> normalizedUuid(QStringView text, LetterCase letterCase);
// A new random (version 4) UUID.
QString newUuid(LetterCase letterCase);

} // namespace quorell::text
