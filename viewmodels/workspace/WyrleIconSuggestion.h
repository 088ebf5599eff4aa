#pragma once

#include "models/workspace/IconTint.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

struct Wyrle;

// The symbol and tint a new wyrle starts with, and the symbols an icon
// picker suggests for wyrles. Pure.
struct WyrleIconSuggestion
{
    QString symbol{};
    IconTint tint{IconTint::warm};

    // Sixteen symbols, "house" first, in the order a new wyrle takes them.
    static const QStringList &suggestedSymbols();
    // The first suggested symbol and the first tint that no wyrle drawn as a
    // symbol disc uses yet (a wyrle shown with its picture uses neither), so a
    // new wyrle looks unlike its neighbours; "house" and warm once all are taken.
    static WyrleIconSuggestion forNewWyrle(const QList<Wyrle> &existing);

    friend bool operator==(const WyrleIconSuggestion &, const WyrleIconSuggestion &) = default;
};

} // namespace quorell
