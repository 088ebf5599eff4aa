/*
 * Builds the title; only an absent place becomes "Overview", an empty one stays empty.
 */
#include "viewmodels/shell/WindowTitle.h"

namespace quorell {

QString wyrleWindowTitle(const QString &wyrleName, const std::optional<QString> &place)
{
    return wyrleName + QStringLiteral(" — ") + place.value_or(QStringLiteral("Overview"));
}

} // namespace quorell
