#pragma once

// Test input written as text: UTF-8 literals, JSON objects, and whether a
// JSON document reads as a record.

#include "base/json/Document.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace quorell::test {

// The build forbids the implicit conversion from const char *.
inline QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The object the JSON text holds; empty when it holds none.
QJsonObject object(const QByteArray &json);

// The object as compact JSON text, as a request body reads in a test.
QString compactJsonText(const QJsonObject &object);

// Whether the JSON text decodes as a T; only a JSON error counts as "no".
template <typename T>
bool reads(const QByteArray &json)
{
    try {
        json::decode<T>(json);
        return true;
    } catch (...) {
        json::rethrowUnlessJSONError();
        return false;
    }
}

} // namespace quorell::test
