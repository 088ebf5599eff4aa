// Whether a provider's server URL is on this machine or the local network,
// and the address parsing and block matching underneath.

#include "models/workspace/LocalNetworkURL.h"

#include <gtest/gtest.h>

using namespace quorell;

// An address counts as local when it is not globally reachable, a name when it is localhost or has
// a local ending. Input that yields no host is never local.
TEST(LocalNetworkURL, ClassifiesServerUrls)
{
    struct Case
    {
        const char *url;
        bool local;
    };
    // Host names are matched without regard to letter case, a trailing dot or blanks around the
    // URL. An ending counts only as a whole last label with something before it, so "studio.local"
    // is local while "local", "notlocal.com" and "example.local.com" are not. The %25 in the fe80
    // row is a percent sign encoded for the URL, which introduces the zone "en0".
    const Case cases[] = {
        {"http://localhost:1234/v1", true},
        {"http://LOCALHOST.:1234/v1", true},
        {"  http://localhost:11434\n", true},
        {"http://studio.local/v1", true},
        {"https://box.tail1234.ts.net", true},
        {"http://api.localhost", true},
        {"http://[::1]:8080", true},
        {"http://[fe80::1%25en0]/", true},
        {"http://[fd12:3456::1]/", true},
        {"http://[::ffff:8.8.8.8]/", true}, // IPv4-mapped: not global as IPv6
        {"http://127.0.0.1:1234", true},
        {"http://127.0.0.1./", true},
        {"http://192.168.1.20/", true},
        {"http://10.1.2.3/", true},
        {"http://172.31.255.255/", true},
        {"http://100.100.1.1/", true}, // shared address space
        {"http://224.0.0.1/", true},   // multicast
        {"http://192.0.0.8/", true},
        {"http://8.8.8.8/", false},
        {"http://192.0.0.9/", false}, // a global exception inside 192.0.0.0/24
        {"http://172.32.0.1/", false},
        {"http://[2001:20::1]/", false}, // a global exception inside 2001::/23
        {"http://[2606:4700::1111]/", false},
        {"https://api.openai.com/v1", false},
        {"https://notlocal.com", false},
        {"https://local", false},
        {"https://example.local.com", false},
        {"localhost:1234", false}, // no scheme: no host
        {"http://", false},
        {"", false},
        {"not a url", false},
        {"http://exa mple.com/", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isLocalNetworkURL(QString::fromUtf8(c.url)), c.local);
    }
}

TEST(LocalNetworkURL, ParsesDottedQuadAndIPv6Text)
{
    EXPECT_EQ(parseIPv4Address(u"192.168.1.20"), (IPv4Address{192, 168, 1, 20}));
    EXPECT_EQ(parseIPv4Address(u"0.0.0.0"), (IPv4Address{0, 0, 0, 0}));
    // Covers an octet above 255, too few or too many parts, a leading zero, an empty part, a
    // trailing blank, letters, a sign, empty text and a fullwidth digit one. The last shows that
    // only ASCII digits count.
    for (const char16_t *bad : {u"256.1.1.1", u"1.2.3", u"1.2.3.4.5", u"01.2.3.4", u"1..3.4", u"1.2.3.4 ", u"a.b.c.d",
             u"", u"1.2.3.-4", u"１.2.3.4"})
        EXPECT_EQ(parseIPv4Address(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();

    // Builds the expected 16 bytes. The array starts zeroed, so a short list is padded with zeros
    // at the end and an empty list means "::". The copy does not check its length, so a list must
    // not hold more than 16 values.
    const auto v6 = [](std::initializer_list<int> bytes) {
        IPv6Address address{};
        std::copy(bytes.begin(), bytes.end(), address.begin());
        return address;
    };
    EXPECT_EQ(parseIPv6Address(u"::"), v6({}));
    EXPECT_EQ(parseIPv6Address(u"::1"), v6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // The "::" fills whatever is left: two groups before it give 4 bytes and three after it give
    // 6, so it stands for 6 zero bytes.
    EXPECT_EQ(parseIPv6Address(u"2001:DB8::ff00:42:8329"),
        v6({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0xff, 0x00, 0x00, 0x42, 0x83, 0x29}));
    EXPECT_EQ(parseIPv6Address(u"1:2:3:4:5:6:7:8"), v6({0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}));
    // Seven groups leave room for one, so "::" stands for a single zero group. With eight groups
    // already written, as in "1::2:3:4:5:6:7:8" below, nothing is left for it and parsing fails.
    EXPECT_EQ(parseIPv6Address(u"1:2:3:4:5:6:7::"), v6({0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0}));
    EXPECT_EQ(parseIPv6Address(u"::ffff:192.0.2.1"), v6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 192, 0, 2, 1}));
    // A dotted tail takes the place of the last two groups: six groups make 12 bytes and the quad
    // adds 4. After seven groups it would come to 18 bytes, which is rejected below.
    EXPECT_EQ(parseIPv6Address(u"1:2:3:4:5:6:1.2.3.4"), v6({0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 1, 2, 3, 4}));
    // The zone after the percent sign is accepted but leaves no trace in the bytes. It must not be
    // empty, so "fe80::1%" is rejected below.
    EXPECT_EQ(parseIPv6Address(u"fe80::1%en0"), v6({0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // Brackets belong to the URL and not to the address, so "[::1]" fails here and a caller has to
    // take them off first. A plain IPv4 address is no IPv6 address either.
    for (const char16_t *bad :
        {u"", u":", u":::", u"1::2::3", u"1:2:3:4:5:6:7:8:9", u"1:2:3:4:5:6:7", u"1::2:3:4:5:6:7:8", u"12345::", u"g::",
            u":1::", u"1.2.3.4::", u"::1.2.3", u"1:2:3:4:5:6:7:1.2.3.4", u"fe80::1%", u"[::1]", u"127.0.0.1"})
        EXPECT_EQ(parseIPv6Address(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST(LocalNetworkURL, AddressBlocksMatchTheirPrefixBitsOnly)
{
    // A /12 fixes the first byte and the top four bits of the second. 16 is 00010000 and 31 is
    // 00011111, which share 0001, while 32 is 00100000 and falls outside.
    const auto block = AddressBlock::fromCIDR(u"172.16.0.0/12");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->prefix, (QList<quint8>{172, 16, 0, 0}));
    EXPECT_EQ(block->length, 12);
    EXPECT_TRUE(block->contains(IPv4Address{172, 31, 255, 255}));
    EXPECT_FALSE(block->contains(IPv4Address{172, 32, 0, 0}));
    EXPECT_FALSE(block->contains(*parseIPv6Address(u"::ffff:172.16.0.1"))) << "families never mix";

    // With a length of 0 no bit is compared, so the block holds every IPv4 address.
    const auto all = AddressBlock::fromCIDR(u"0.0.0.0/0");
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->contains(IPv4Address{8, 8, 8, 8}));

    // A /10 ends inside the second byte, where only the top two bits count: 0x80 and 0xbf both
    // begin with 10, 0xc0 begins with 11.
    const auto odd = AddressBlock::fromCIDR(u"fe80::/10");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->contains(*parseIPv6Address(u"febf::1")));
    EXPECT_FALSE(odd->contains(*parseIPv6Address(u"fec0::1")));

    EXPECT_EQ(AddressBlock::fromCIDR(u"//10.0.0.0//8"), AddressBlock::fromCIDR(u"10.0.0.0/8"))
        << "empty pieces are dropped";
    // The length has to fit the family, at most 32 for IPv4 and 128 for IPv6, and there must be
    // exactly one address and one length.
    for (const char16_t *bad :
        {u"10.0.0.0", u"10.0.0.0/8/1", u"10.0.0/8", u"10.0.0.0/x", u"10.0.0.0/33", u"::/129", u"10.0.0.0/-1"})
        EXPECT_EQ(AddressBlock::fromCIDR(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST(LocalNetworkURL, GlobalAddressesFollowTheExceptionTables)
{
    struct Case
    {
        const char16_t *address;
        bool global;
    };
    const Case v4[] = {
        {u"8.8.8.8", true},
        {u"192.0.0.9", true},
        {u"192.0.0.10", true},
        {u"192.0.0.11", false},
        {u"192.0.0.170", false},
        {u"192.0.0.171", false},
        {u"192.0.2.1", false},
        {u"198.19.255.255", false},
        {u"198.20.0.0", true},
        {u"100.63.255.255", true},
        {u"100.64.0.0", false},
        {u"100.127.255.255", false},
        {u"239.255.255.255", false},
        {u"240.0.0.1", false},
        {u"255.255.255.255", false},
        {u"169.254.1.1", false},
        {u"0.1.2.3", false},
    };
    for (const Case &c : v4) {
        SCOPED_TRACE(QString::fromUtf16(c.address).toStdString());
        EXPECT_EQ(isGlobalIPv4Address(*parseIPv4Address(c.address)), c.global);
    }
    const Case v6[] = {
        {u"2606:4700::1111", true},
        {u"2001:100::1", false},         // inside 2001::/23
        {u"2001:4860:4860::8888", true}, // past 2001::/23
        {u"2001:1::1", true},
        {u"2001:1::3", false},
        {u"2001:3::1", true},
        {u"2001:4:112::1", true},
        {u"2001:2f::1", true},
        {u"2001:30::1", true},
        {u"2001:db8::1", false},
        {u"2002::1", false},
        {u"3fff::1", false},
        {u"64:ff9b:1::1", false},
        {u"64:ff9b::8.8.8.8", false},
        {u"ff02::1", false},
        {u"fe80::1", false},
        {u"fc00::1", false},
        {u"4000::1", false},
        {u"2a00:1450::1", true},
        {u"3ffe::1", true},
    };
    for (const Case &c : v6) {
        SCOPED_TRACE(QString::fromUtf16(c.address).toStdString());
        EXPECT_EQ(isGlobalIPv6Address(*parseIPv6Address(c.address)), c.global);
    }
}
