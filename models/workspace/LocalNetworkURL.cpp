/*
 * Decides from the text of a URL alone whether its host is local. The host is cleaned up first,
 * then compared with the known local names, and last parsed as an IPv4 or IPv6 address. Addresses
 * are judged against three block tables per family, which both families run through the same
 * isGlobal rule.
 */
#include "models/workspace/LocalNetworkURL.h"

#include "base/text/Whitespace.h"

#include <QtCore/QUrl>

#include <algorithm>
#include <initializer_list>

namespace quorell {

namespace {

using AddressTable = QList<AddressBlock>;

// Each text must parse as a CIDR block; the assertion stops a debug build at one that does not.
AddressTable tableFromCIDR(std::initializer_list<const char *> cidrs)
{
    AddressTable table;
    for (const char *cidr : cidrs) {
        const auto block = AddressBlock::fromCIDR(QString::fromLatin1(cidr));
        Q_ASSERT(block);
        table.append(*block);
    }
    return table;
}

bool inAny(const AddressTable &table, std::span<const quint8> address)
{
    return std::any_of(table.begin(), table.end(), [&](const AddressBlock &block) { return block.contains(address); });
}

struct AddressTables
{
    AddressTable nonGlobal;
    AddressTable globalExceptions;
    AddressTable sharedMulticastOrReserved;
};

bool isGlobal(const AddressTables &tables, std::span<const quint8> address)
{
    if (inAny(tables.nonGlobal, address) && !inAny(tables.globalExceptions, address))
        return false;
    return !inAny(tables.sharedMulticastOrReserved, address);
}

const AddressTables &ipv4Tables()
{
    // Built on the first call and shared from then on; C++ makes this initialization thread-safe.
    static const AddressTables tables{
        tableFromCIDR({"0.0.0.0/8", "10.0.0.0/8", "127.0.0.0/8", "169.254.0.0/16", "172.16.0.0/12", "192.0.0.0/24",
            "192.0.0.170/31", "192.0.2.0/24", "192.168.0.0/16", "198.18.0.0/15", "198.51.100.0/24", "203.0.113.0/24",
            "240.0.0.0/4", "255.255.255.255/32"}),
        tableFromCIDR({"192.0.0.9/32", "192.0.0.10/32"}),
        tableFromCIDR({"100.64.0.0/10", "224.0.0.0/4"}),
    };
    return tables;
}

const AddressTables &ipv6Tables()
{
    // The third list holds wide ranges outside 2000::/3. It makes 64:ff9b::1 not global through
    // ::/8, though no block of the first list covers it.
    static const AddressTables tables{
        tableFromCIDR({"::1/128", "::/128", "::ffff:0:0/96", "64:ff9b:1::/48", "100::/64", "2001::/23", "2001:db8::/32",
            "2002::/16", "3fff::/20", "fc00::/7", "fe80::/10"}),
        tableFromCIDR(
            {"2001:1::1/128", "2001:1::2/128", "2001:3::/32", "2001:4:112::/48", "2001:20::/28", "2001:30::/28"}),
        tableFromCIDR({"ff00::/8", "::/8", "100::/8", "200::/7", "400::/6", "800::/5", "1000::/4", "4000::/3",
            "6000::/3", "8000::/3", "a000::/3", "c000::/3", "e000::/4", "f000::/5", "f800::/6", "fe00::/9"}),
    };
    return tables;
}

} // namespace

bool isGlobalIPv4Address(const IPv4Address &address)
{
    return isGlobal(ipv4Tables(), address);
}

bool isGlobalIPv6Address(const IPv6Address &address)
{
    return isGlobal(ipv6Tables(), address);
}

bool isLocalNetworkURL(QStringView urlText)
{
    const QUrl url(text::trimWhitespaceAndNewlines(urlText));
    if (!url.isValid())
        return false;
    QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    if (host.size() >= 2 && host.startsWith(u'[') && host.endsWith(u']'))
        host = host.sliced(1, host.size() - 2);
    // A fully qualified name may end in a dot; "printer.local." has to lose it before the suffix
    // test can match.
    while (host.endsWith(u'.'))
        host.chop(1);

    if (host == QLatin1String("localhost"))
        return true;
    // Each suffix starts with its dot, so "mylocal" does not match ".local".
    for (const char *suffix : {".localhost", ".local", ".ts.net"}) {
        if (host.endsWith(QLatin1String(suffix)))
            return true;
    }
    if (const auto v4 = parseIPv4Address(host))
        return !isGlobalIPv4Address(*v4);
    if (const auto v6 = parseIPv6Address(host))
        return !isGlobalIPv6Address(*v6);
    return false;
}

} // namespace quorell
