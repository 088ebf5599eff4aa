/*
 * Answers each question about a tint from one constant table. Going from a tint to its row is a
 * direct index by enum value, while going from a raw name to a tint scans the rows in order. The
 * table's views point at string literals, so the hex texts handed out stay valid while the program
 * runs.
 */
#include "models/workspace/IconTint.h"

#include <QtCore/QSet>

namespace quorell::iconTint {

namespace {

struct IconTintRow
{
    IconTint tint;
    QStringView raw;
    QStringView display;
    IconTintHexes hexes;
};

// Rows must stand in the order IconTint declares its values, because iconTintRow uses the value as
// index; a swapped pair would give both tints the wrong name and colors. The order also decides
// which tint nextUnused offers first. The four hex texts are light fill, dark fill, light ink and
// dark ink.
constexpr std::array<IconTintRow, 12> iconTintRows{{
    {IconTint::warm, u"warm", u"Sand", {u"#E4C682", u"#58472A", u"#55390A", u"#F0D598"}},
    {IconTint::water, u"water", u"Water", {u"#A8CBC3", u"#2F4C49", u"#17403D", u"#A9D3CC"}},
    {IconTint::rust, u"rust", u"Clay", {u"#E5B79E", u"#5D3626", u"#62280F", u"#F0B698"}},
    {IconTint::ink, u"ink", u"Ink", {u"#3A352E", u"#D9D1C1", u"#EFE9DD", u"#26231E"}},
    {IconTint::moss, u"moss", u"Moss", {u"#C2CFA5", u"#4B5534", u"#354314", u"#D9E6BC"}},
    {IconTint::sky, u"sky", u"Sky", {u"#A0B8D4", u"#344455", u"#142A43", u"#BCD0E6"}},
    {IconTint::lilac, u"lilac", u"Lilac", {u"#B4A3D2", u"#403455", u"#251443", u"#CCBCE6"}},
    {IconTint::rose, u"rose", u"Rose", {u"#D69FA6", u"#553439", u"#43141A", u"#E6BCC2"}},
    {IconTint::mint, u"mint", u"Mint", {u"#A7CDB0", u"#34553C", u"#14431F", u"#BCE6C6"}},
    {IconTint::pine, u"pine", u"Pine", {u"#2F5041", u"#C2DBCF", u"#E0F0E9", u"#1E382C"}},
    {IconTint::slate, u"slate", u"Slate", {u"#333E4C", u"#C2CDDB", u"#E0E7F0", u"#1E2A38"}},
    {IconTint::plum, u"plum", u"Plum", {u"#4F3046", u"#DBC2D4", u"#F0E0EB", u"#381E31"}},
}};

const IconTintRow &iconTintRow(IconTint tint)
{
    return iconTintRows[static_cast<std::size_t>(tint)];
}

} // namespace

const std::array<IconTint, 12> &allCases()
{
    // Filled from the table on the first call, so the list cannot drift from the row order.
    static const std::array<IconTint, 12> cases = [] {
        std::array<IconTint, 12> all{};
        for (std::size_t i = 0; i < iconTintRows.size(); ++i)
            all[i] = iconTintRows[i].tint;
        return all;
    }();
    return cases;
}

std::optional<IconTint> fromRawValue(QStringView raw)
{
    for (const IconTintRow &row : iconTintRows) {
        if (row.raw == raw)
            return row.tint;
    }
    return std::nullopt;
}

std::optional<IconTint> fromRawValue(const std::optional<QString> &raw)
{
    return raw ? fromRawValue(QStringView(*raw)) : std::nullopt;
}

QString rawValue(IconTint tint)
{
    return iconTintRow(tint).raw.toString();
}

QString displayName(IconTint tint)
{
    return iconTintRow(tint).display.toString();
}

IconTintHexes hexes(IconTint tint)
{
    return iconTintRow(tint).hexes;
}

IconTint nextUnused(const QList<std::optional<QString>> &existing)
{
    QSet<QString> used;
    for (const std::optional<QString> &name : existing) {
        // Unknown names go into the set too, but they match no row and so change nothing.
        if (name && !name->isEmpty())
            used.insert(*name);
    }
    for (const IconTintRow &row : iconTintRows) {
        // The first gap wins, not the tint after the last one used: with "warm" and "rust" taken,
        // the result is water.
        if (!used.contains(row.raw.toString()))
            return row.tint;
    }
    return IconTint::warm;
}

} // namespace quorell::iconTint
