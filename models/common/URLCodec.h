#pragma once

#include "base/json/Codec.h"

#include <QtCore/QUrl>

namespace quorell::json {

// A URL as a JSON string holding its text. Reading refuses empty text and text
// that does not parse strictly as a URL; writing gives the fully encoded text.
template <>
struct Codec<QUrl>
{
    static QUrl read(const Value &value, const Location &where);
    static QJsonValue write(const QUrl &value);
};

} // namespace quorell::json
