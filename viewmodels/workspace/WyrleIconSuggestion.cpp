/*
 * Picks a new wyrle's icon by collecting what the existing symbol discs use and taking the first
 * free symbol and tint.
 */
#include "viewmodels/workspace/WyrleIconSuggestion.h"

#include "models/workspace/Wyrle.h"

#include <QtCore/QSet>

#include <optional>

namespace quorell {

namespace {

const QString kDefaultWyrleSymbol = QStringLiteral("house");

} // namespace

const QStringList &WyrleIconSuggestion::suggestedSymbols()
{
    // Built once, on the first call, and then shared by reference. The order matters, because
    // forNewWyrle takes the first free entry.
    static const QStringList symbols{
        QStringLiteral("house"),
        QStringLiteral("briefcase"),
        QStringLiteral("book.closed"),
        QStringLiteral("flask"),
        QStringLiteral("graduationcap"),
        QStringLiteral("hammer"),
        QStringLiteral("paintbrush"),
        QStringLiteral("leaf"),
        QStringLiteral("heart"),
        QStringLiteral("airplane"),
        QStringLiteral("cart"),
        QStringLiteral("banknote"),
        QStringLiteral("camera"),
        QStringLiteral("music.note"),
        QStringLiteral("dumbbell"),
        QStringLiteral("building.2"),
    };
    return symbols;
}

WyrleIconSuggestion WyrleIconSuggestion::forNewWyrle(const QList<Wyrle> &existing)
{
    QSet<QString> usedSymbols;
    QList<std::optional<QString>> usedTints;
    for (const Wyrle &wyrle : existing) {
        if (wyrle.avatar)
            continue;
        // A wyrle without a stored symbol counts as using "house". With one such wyrle and one
        // using "briefcase", the next gets "book.closed".
        usedSymbols.insert(wyrle.iconSymbol.value_or(kDefaultWyrleSymbol));
        const std::optional<IconTint> tint = iconTint::fromRawValue(wyrle.iconTint);
        // The stored tint is parsed and written back, so a value that doesn't parse counts as
        // warm.
        usedTints.append(iconTint::rawValue(tint.value_or(IconTint::warm)));
    }
    // Stays in force when the loop finds every suggestion taken.
    QString symbol = kDefaultWyrleSymbol;
    for (const QString &candidate : suggestedSymbols()) {
        if (!usedSymbols.contains(candidate)) {
            symbol = candidate;
            break;
        }
    }
    return {.symbol = symbol, .tint = iconTint::nextUnused(usedTints)};
}

} // namespace quorell
