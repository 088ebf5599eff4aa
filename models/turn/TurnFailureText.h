#pragma once

#include <QtCore/QString>

namespace quorell {

// The sentence a thread shows for a failed turn's message or code: "Cancelled"
// for "cancelled" in any letter case, else the first rule whose text occurs in
// the lower-cased message, else the message exactly as given.
QString turnFailureDisplayText(const QString &message);

} // namespace quorell
