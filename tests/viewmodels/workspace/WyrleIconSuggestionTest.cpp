/*
 * Checks WyrleIconSuggestion::forNewWyrle with one table: a case lists the wyrles that already
 * exist and the symbol and tint expected for the next one. Two builders supply the exhausted
 * cases, where the symbols or the tints have all been used once.
 */
#include "viewmodels/workspace/WyrleIconSuggestion.h"

#include "models/workspace/Wyrle.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorell {
namespace {

using test::u8;

Wyrle iconWyrle(std::optional<QString> symbol, std::optional<QString> tint, std::optional<QString> avatar = {})
{
    return Wyrle{.id = u8("w"),
        .iconSymbol = std::move(symbol),
        .iconTint = std::move(tint),
        .avatar = std::move(avatar)};
}

// Gives every wyrle the same water tint, so with the symbols used up the tint expected is still
// warm, the first in line.
QList<Wyrle> wyrlesWithSymbols(const QStringList &symbols)
{
    QList<Wyrle> wyrles;
    for (const QString &symbol : symbols)
        wyrles.append(iconWyrle(symbol, u8("water")));
    return wyrles;
}

// Keeps the symbol at house while the tints run through allCases, so only the tints run out: the
// suggestion moves on to briefcase and its tint starts again at warm.
QList<Wyrle> wyrlesWithEveryTint()
{
    QList<Wyrle> wyrles;
    for (const IconTint tint : iconTint::allCases())
        wyrles.append(iconWyrle(u8("house"), iconTint::rawValue(tint)));
    return wyrles;
}

TEST(WyrleIconSuggestion, TakesTheFirstSymbolAndTintThatNoSymbolDiscUsesYet)
{
    // The cases pin the order as well: with house, briefcase, warm and water in use, the next pair
    // is book.closed and rust.
    const struct
    {
        const char *name;
        QList<Wyrle> existing;
        WyrleIconSuggestion expected;
    } cases[] = {
        {"no wyrles", {}, {u8("house"), IconTint::warm}},
        {"house and briefcase", {iconWyrle(u8("house"), u8("warm")), iconWyrle(u8("briefcase"), u8("water"))},
            {u8("book.closed"), IconTint::rust}},
        {"no symbol counts as house, no or unknown tint as warm",
            {iconWyrle(std::nullopt, std::nullopt), iconWyrle(u8("flask"), u8("teal"))},
            {u8("briefcase"), IconTint::water}},
        {"a wyrle shown with its picture uses nothing", {iconWyrle(u8("house"), u8("warm"), u8("v1"))},
            {u8("house"), IconTint::warm}},
        {"a symbol outside the suggestions takes none of them", {iconWyrle(u8("gearshape"), u8("plum"))},
            {u8("house"), IconTint::warm}},
        {"every suggestion taken", wyrlesWithSymbols(WyrleIconSuggestion::suggestedSymbols()),
            {u8("house"), IconTint::warm}},
        {"every tint taken", wyrlesWithEveryTint(), {u8("briefcase"), IconTint::warm}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WyrleIconSuggestion::forNewWyrle(c.existing), c.expected) << c.name;
}

} // namespace
} // namespace quorell
