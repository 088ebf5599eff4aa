#pragma once

class QString;

namespace quorell::json {

class Location;
class Value;

// The JSONError (JSONError.h) of each kind, thrown for a header's template,
// which then needs no error class: a record header reaches these through the
// codecs, and an edit of the error classes rebuilds only their users.
[[noreturn]] void throwMissingKey(const Location &where);
[[noreturn]] void throwNullValue(const Location &where);
[[noreturn]] void throwWrongType(const Location &where, const QString &expected, const Value &found);
[[noreturn]] void throwInvalidValue(const Location &where, const QString &description);

// Inside a catch handler: returns when the exception in flight is a
// JSONError and rethrows anything else, so that
// `catch (...) { rethrowUnlessJSONError(); ... }` handles a JSON error alone.
void rethrowUnlessJSONError();

} // namespace quorell::json
