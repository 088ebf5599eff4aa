/*
 * Writes the inputs in a fixed order into one byte buffer and hashes it, so a changed label, order
 * or encoding changes every id made here.
 */
#include "models/timeline/StableLocalID.h"

#include "models/timeline/HexDigest.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>

namespace quorell {
namespace {

// label ":" byte length ":" value NUL: no field can run into the next.
void appendLocalIdField(QByteArray &buffer, const char *label, const QByteArray &value)
{
    buffer.append(label);
    buffer.append(':');
    // The length counts UTF-8 bytes, not characters: "é" is written with length 2.
    buffer.append(QByteArray::number(value.size()));
    buffer.append(':');
    buffer.append(value);
    buffer.append('\0');
}

} // namespace

QString stableLocalID(const QString &prefix, const QList<std::optional<QString>> &components)
{
    QByteArray buffer;
    appendLocalIdField(buffer, "prefix", prefix.toUtf8());
    appendLocalIdField(buffer, "component-count", QByteArray::number(components.size()));
    for (const std::optional<QString> &component : components) {
        // An absent component becomes "nil:0:" and an empty one "string:0:", so the label alone
        // tells them apart.
        if (component)
            appendLocalIdField(buffer, "string", component->toUtf8());
        else
            appendLocalIdField(buffer, "nil", QByteArray());
    }
    const QByteArray digest = QCryptographicHash::hash(buffer, QCryptographicHash::Sha256);
    return prefix + QLatin1Char('-') + hexByteStrings(digest).join(QString());
}

} // namespace quorell
