/*
 * Checks the address rules behind link previews as plain functions, without network or fixture.
 * One part finds the first web link in free text and turns an address into the host name shown;
 * the other decides which IP addresses count as public. Tables pair each input with its expected
 * answer, and failure messages carry the input so that a broken row can be found.
 */
#include "services/linkpreview/LinkPreview.h"
#include "services/linkpreview/WebAddressPolicy.h"

#include <QtNetwork/QHostAddress>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(LinkPreview, FirstWebURLTakesTheFirstHttpLinkOnly)
{
    struct Case
    {
        QString text;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {u"write to bob@example.com or see https://example.org/a"_qs, u"https://example.org/a"_qs},
        {u"mailto:bob@example.com then http://second.example/x"_qs, u"http://second.example/x"_qs},
        {u"HTTPS://Example.com/Path?q=1"_qs, u"https://example.com/Path?q=1"_qs},
        {u"first https://one.example/ and https://two.example/"_qs, u"https://one.example/"_qs},
        {u"Look at https://example.com/page."_qs, u"https://example.com/page"_qs},
        {u"(see https://en.example.org/wiki/Foo_(bar)) now"_qs, u"https://en.example.org/wiki/Foo_(bar)"_qs},
        {u"[link](https://example.com/doc)"_qs, u"https://example.com/doc"_qs},
        {u"<https://example.com/angle>"_qs, u"https://example.com/angle"_qs},
        {u"visit www.example.com/path, thanks"_qs, u"http://www.example.com/path"_qs},
        {u"ftp://files.example.com/x and quorell://threads/abc"_qs, std::nullopt},
        {u"no links here, just text."_qs, std::nullopt},
        {u"https:// broken"_qs, std::nullopt},
        {u"   \n\t "_qs, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto url = LinkPreview::firstWebURL(c.text);
        // Ends the test at the first row that disagrees, so *c.expected below is read only where a
        // value exists.
        ASSERT_EQ(url.has_value(), c.expected.has_value()) << c.text.toStdString();
        if (url) {
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.expected) << c.text.toStdString();
        }
    }
}

TEST(LinkPreview, DisplayHostDropsExactlyALeadingWww)
{
    EXPECT_EQ(LinkPreview::displayHost(QUrl(u"https://www.example.com/a"_qs)), u"example.com"_qs);
    EXPECT_EQ(LinkPreview::displayHost(QUrl(u"https://wwwexample.com/"_qs)), u"wwwexample.com"_qs);
    EXPECT_EQ(LinkPreview::displayHost(QUrl(u"https://www.www.example.com:8443/"_qs)), u"www.example.com"_qs);
    EXPECT_EQ(LinkPreview::displayHost(QUrl(u"https://docs.example.com/"_qs)), u"docs.example.com"_qs);
    EXPECT_EQ(LinkPreview::displayHost(QUrl(u"mailto:bob@example.com"_qs)), u"mailto:bob@example.com"_qs);
}

TEST(WebAddressPolicy, RefusesEveryAddressOfThisMachineOrItsNetwork)
{
    const QList<std::pair<QString, bool>> cases{
        {u"93.184.216.34"_qs, true},
        {u"2606:2800:220:1:248:1893:25c8:1946"_qs, true},
        {u"127.0.0.1"_qs, false},
        {u"127.255.0.9"_qs, false},
        {u"0.0.0.0"_qs, false},
        {u"10.1.2.3"_qs, false},
        {u"172.16.0.1"_qs, false},
        {u"172.31.255.255"_qs, false},
        {u"172.32.0.1"_qs, true},
        {u"192.168.1.1"_qs, false},
        {u"169.254.169.254"_qs, false},
        {u"100.64.0.1"_qs, false},
        {u"224.0.0.1"_qs, false},
        {u"255.255.255.255"_qs, false},
        {u"::1"_qs, false},
        {u"::"_qs, false},
        {u"::ffff:127.0.0.1"_qs, false},
        {u"::ffff:10.0.0.1"_qs, false},
        {u"fe80::1"_qs, false},
        {u"fd12:3456::1"_qs, false},
        {u"ff02::1"_qs, false},
        {u"64:ff9b::a00:1"_qs, false},
    };
    for (const auto &[text, allowed] : cases)
        EXPECT_EQ(isPublicWebAddress(QHostAddress(text)), allowed) << text.toStdString();
    // QHostAddress is also null after text it cannot parse, so an unreadable address counts as
    // refused.
    EXPECT_FALSE(isPublicWebAddress(QHostAddress()));
}

} // namespace
} // namespace quorell
