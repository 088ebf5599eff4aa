/*
 * Turns the status and body of a failed reply into an error, with the server's own message where
 * one is found. Both entry points parse the body the same way and share one ordered search, so a
 * body that is not a JSON object costs the message but not the error.
 */
#include "api/client/ServerErrorMessage.h"

#include "api/client/APIError.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"

#include <QtCore/QJsonObject>

namespace quorell {

namespace {

std::optional<QJsonObject> bodyObject(const QByteArray &body)
{
    try {
        const QJsonValue value = json::parse(body);
        if (value.isObject())
            return value.toObject();
    } catch (const json::JSONError &) {
    }
    return std::nullopt;
}

std::optional<QString> stringAt(const QJsonValue &value)
{
    // An absent or non-string value becomes nothing, so the search goes on; an empty string counts
    // as found and ends it.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<QString> messageOf(const QJsonObject &object, bool includesDetailError)
{
    const QJsonValue detail = object.value(QLatin1String("detail"));
    // When "detail" is a string or absent this is an empty object, and the nested lookups below
    // simply find nothing.
    const QJsonObject detailObject = detail.toObject();
    // The order decides: {"error": "a", "detail": "b"} gives "a".
    for (const std::optional<QString> &candidate : {
             stringAt(object.value(QLatin1String("error_description"))),
             stringAt(object.value(QLatin1String("error"))),
             stringAt(detail),
             stringAt(detailObject.value(QLatin1String("message"))),
             includesDetailError ? stringAt(detailObject.value(QLatin1String("error"))) : std::nullopt,
         }) {
        if (candidate)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> serverErrorMessage(const QByteArray &body, bool includesDetailError)
{
    const std::optional<QJsonObject> object = bodyObject(body);
    return object ? messageOf(*object, includesDetailError) : std::nullopt;
}

APIError errorForStatus(int status, const QByteArray &body, bool includesDetailError)
{
    const std::optional<QJsonObject> object = bodyObject(body);
    if (status == 401)
        return APIError(apierror::Unauthorized{});
    // A 409 with any other "detail" falls through to the general HTTPError and keeps its message.
    if (status == 409 && object) {
        const QJsonObject detail = object->value(QLatin1String("detail")).toObject();
        if (detail.value(QLatin1String("error")) == QLatin1String("run_key_expired")) {
            const QJsonValue renewable = detail.value(QLatin1String("renewable"));
            // A missing or non-boolean "renewable" counts as true.
            return APIError(apierror::RunKeyExpired{renewable.isBool() ? renewable.toBool() : true});
        }
    }
    return APIError(apierror::HTTPError{status, object ? messageOf(*object, includesDetailError) : std::nullopt});
}

} // namespace quorell
