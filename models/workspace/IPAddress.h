#pragma once

#include <QtCore/QList>
#include <QtCore/QStringView>

#include <array>
#include <optional>
#include <span>

namespace quorell {

// Addresses as their bytes in network order.
using IPv4Address = std::array<quint8, 4>;
using IPv6Address = std::array<quint8, 16>;

// Dotted quad only ("127.0.0.1"): four decimal parts of 0-255, no leading
// zeros, no shorthand.
std::optional<IPv4Address> parseIPv4Address(QStringView text);
// RFC 4291 text: eight groups of 1-4 hex digits, one "::" for a run of zero
// groups, an optional dotted-quad tail, an optional "%zone" suffix (ignored).
std::optional<IPv6Address> parseIPv6Address(QStringView text);

// One block of addresses: its network address and prefix length in bits.
struct AddressBlock
{
    QList<quint8> prefix{};
    int length{0};

    // "192.168.0.0/16", "fe80::/10". Nothing for other text, or for a length
    // beyond the address's bits.
    static std::optional<AddressBlock> fromCIDR(QStringView text);

    // An address of the other family (4 bytes against 16) is never contained.
    bool contains(std::span<const quint8> address) const;

    bool operator==(const AddressBlock &) const = default;
};

} // namespace quorell
