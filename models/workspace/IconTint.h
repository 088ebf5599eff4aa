#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>

namespace quorell {

// The twelve named tints that wyrle and agent icons carry. The raw name is
// the stored and wire form, and the tint's identity.
enum class IconTint { warm, water, rust, ink, moss, sky, lilac, rose, mint, pine, slate, plum };

// Hex texts of one tint's disc (fill) and symbol (ink) in both appearances.
struct IconTintHexes
{
    QStringView fillLight;
    QStringView fillDark;
    QStringView inkLight;
    QStringView inkDark;
};

namespace iconTint {

// In declared order, the order of every search over them.
const std::array<IconTint, 12> &allCases();

// Exact, case-sensitive; none for any other text.
std::optional<IconTint> fromRawValue(QStringView raw);
inline std::optional<IconTint> fromRawValue(const QString &raw)
{
    return fromRawValue(QStringView(raw));
}
// Absent or unknown names give none.
std::optional<IconTint> fromRawValue(const std::optional<QString> &raw);
QString rawValue(IconTint tint);
// Shown in the tint picker: "warm" is "Sand" and "rust" is "Clay".
QString displayName(IconTint tint);
IconTintHexes hexes(IconTint tint);

// The first tint in declared order whose raw name none of `existing` uses, so
// a new icon looks unlike its neighbours; "warm" once all are taken.
IconTint nextUnused(const QList<std::optional<QString>> &existing);

} // namespace iconTint

} // namespace quorell
