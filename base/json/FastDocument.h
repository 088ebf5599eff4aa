#pragma once

#include "base/json/Value.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <memory>

namespace quorell::json::detail {

// One JSON text parsed by the fast backend (simdjson), read through its root
// Value while this lives. Text the fast parser refuses, or whose reading
// could differ from Qt's (a number that underflows to zero), is parsed by
// Qt's parse() instead, so an accepted text reads and a refused one fails
// exactly as there: a Malformed error with Qt's complaint.
class FastDocument
{
public:
    explicit FastDocument(const QByteArray &json);
    ~FastDocument();
    FastDocument(const FastDocument &) = delete;
    FastDocument &operator=(const FastDocument &) = delete;

    const Value &root() const { return m_root; }

    struct Parser;

private:
    std::unique_ptr<Parser> m_parser;
    Value m_root;
};

// What the calling thread's kept parser holds room for, in bytes of text;
// 0 when it keeps none.
std::size_t keptFastParserCapacity();

// json::decode reads with the fast backend too; only the test main sets it,
// to run the record tests over both backends.
bool decodeUsesFastBackend();
void setDecodeUsesFastBackend(bool fast);

} // namespace quorell::json::detail
