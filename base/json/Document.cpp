#include "base/json/Document.h"

#include <QtCore/QJsonDocument>

namespace quorell::json {

// QJsonDocument holds only an object or an array, so a value travels inside a
// one-element array both ways.

QJsonValue parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + json + ']', &error);
    if (error.error != QJsonParseError::NoError) {
        const qsizetype offset = qBound(qsizetype(0), qsizetype(error.offset) - 1, json.size());
        throw JSONError::malformed(QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(offset));
    }
    const QJsonArray wrapper = document.array();
    // "" gives [] and "1,2" gives two elements: neither is one JSON text.
    if (wrapper.size() != 1)
        throw JSONError::malformed(wrapper.isEmpty() ? QStringLiteral("no value")
                                                     : QStringLiteral("more than one value"));
    return wrapper.first();
}

QByteArray encodeValue(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace quorell::json
