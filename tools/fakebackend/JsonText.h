#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <utility>

class QJsonObject;
class QJsonValue;

namespace quorell::fake::jsontext {

// Compact JSON text, byte for byte as QJsonDocument writes it, put together
// from parts already written: a large list kept as text goes into every
// reply without being written again.

// The text of one value or record.
QByteArray of(const QJsonValue &value);
QByteArray of(const QJsonObject &object);

// An array of elements given as text, in their order.
QByteArray array(const QList<QByteArray> &elements);

// An object of members whose values are given as text, in the order of keys
// that QJsonObject keeps (whatever order they come in).
QByteArray object(QList<std::pair<QString, QByteArray>> members);
// The same text in pieces, each value a piece of its own as given, shared
// rather than copied: a reply that sends the pieces one after another sends
// the object without joining its large values first.
QList<QByteArray> objectPieces(QList<std::pair<QString, QByteArray>> members);

} // namespace quorell::fake::jsontext
