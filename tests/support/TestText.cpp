#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

namespace quorell::test {

QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace quorell::test
