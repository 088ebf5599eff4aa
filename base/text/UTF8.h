#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>

namespace quorell::text {

// What a leading byte-order mark becomes: a character of the text, or nothing.
enum class InitialBom { kept, dropped };

// The bytes as UTF-8 text, or absent when any byte is not part of a whole,
// well-formed sequence (a cut sequence at the end included): nothing is
// ever replaced.
std::optional<QString> strictUtf8(QByteArrayView bytes, InitialBom bom);

} // namespace quorell::text
