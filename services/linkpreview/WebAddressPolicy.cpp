/*
 * Decides whether an address is public by testing it against lists of blocked subnets. An IPv4
 * address, or an IPv6 one that wraps it, is judged only by the IPv4 list, and the rest only by the
 * IPv6 list; whatever its list does not name is allowed.
 */
#include "services/linkpreview/WebAddressPolicy.h"

#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

#include <array>

namespace quorell {

namespace {

struct WebAddressRange
{
    const char16_t *subnet;
};

bool webAddressInAny(const QHostAddress &address, const auto &ranges)
{
    for (const WebAddressRange &range : ranges) {
        if (address.isInSubnet(QHostAddress::parseSubnet(QString::fromUtf16(range.subnet))))
            return true;
    }
    return false;
}

} // namespace

bool isPublicWebAddress(const QHostAddress &address)
{
    // A null address matches no subnet and would otherwise pass.
    if (address.isNull())
        return false;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4); // also unwraps ::ffff:a.b.c.d
    if (isV4) {
        static const std::array<WebAddressRange, 15> blockedV4{
            {{u"0.0.0.0/8"}, {u"10.0.0.0/8"}, {u"100.64.0.0/10"}, {u"127.0.0.0/8"}, {u"169.254.0.0/16"},
                {u"172.16.0.0/12"}, {u"192.0.0.0/24"}, {u"192.0.2.0/24"}, {u"192.88.99.0/24"}, {u"192.168.0.0/16"},
                {u"198.18.0.0/15"}, {u"198.51.100.0/24"}, {u"203.0.113.0/24"}, {u"224.0.0.0/4"}, {u"240.0.0.0/4"}}};
        // Built anew from the number: a mapped IPv6 address would not match the IPv4 subnets.
        return !webAddressInAny(QHostAddress(v4), blockedV4);
    }
    static const std::array<WebAddressRange, 9> blockedV6{{{u"::/96"}, {u"2002::/16"}, {u"64:ff9b::/96"}, {u"100::/64"},
        {u"2001:db8::/32"}, {u"fc00::/7"}, {u"fe80::/10"}, {u"fec0::/10"}, {u"ff00::/8"}}};
    // IPv4-compatible (::/96, with :: and ::1), NAT64 and 6to4 addresses carry
    // an IPv4 address that could be a private one.
    return !webAddressInAny(address, blockedV6);
}

} // namespace quorell
