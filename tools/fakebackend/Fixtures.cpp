/*
 * Loads a named JSON file from the Qt resources under ":/quorell/fixtures/" and returns it parsed,
 * ending the process through qFatal when it cannot be opened or parsed.
 */
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QString>

namespace quorell::fake {

QJsonDocument fixture(const QString &name)
{
    QFile file(QStringLiteral(":/quorell/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("No fixture %s", qPrintable(name));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("Fixture %s is not JSON: %s", qPrintable(name), qPrintable(error.errorString()));
    return document;
}

} // namespace quorell::fake
