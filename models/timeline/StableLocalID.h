#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The id of an item that has no server id: prefix + "-" + the lowercase hex
// SHA-256 of the prefix, the component count and each component (absent ones
// marked apart from empty ones), every field length-prefixed, so the same
// fields give the same id in every rebuild and different fields never meet.
QString stableLocalID(const QString &prefix, const QList<std::optional<QString>> &components);

} // namespace quorell
