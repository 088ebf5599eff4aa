/*
 * Turns a Location and the details of a failed read into a thrown JSONError, writing the path out
 * only at the moment of the throw.
 */
#include "base/json/JSONFailure.h"

#include "base/json/JSONError.h"
#include "base/json/Location.h"

namespace quorell::json {

void throwMissingKey(const Location &where)
{
    throw JSONError::missingKey(where.toString());
}

void throwNullValue(const Location &where)
{
    throw JSONError::nullValue(where.toString());
}

void throwWrongType(const Location &where, const QString &expected, const Value &found)
{
    throw JSONError::wrongType(where.toString(), expected, found);
}

void throwInvalidValue(const Location &where, const QString &description)
{
    throw JSONError::invalidValue(where.toString(), description);
}

void rethrowUnlessJSONError()
{
    try {
        // A bare throw raises the exception being handled again; with none in flight it ends in
        // std::terminate.
        throw;
    } catch (const JSONError &) {
    }
}

} // namespace quorell::json
