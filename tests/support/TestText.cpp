/*
 * Converts between JSON text and QJsonObject through QJsonDocument, reading UTF-8 bytes and
 * writing them back without added whitespace.
 */
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

namespace quorell::test {

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QString compactJsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace quorell::test
