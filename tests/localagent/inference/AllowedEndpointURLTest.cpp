// The endpoint guard before a request with the caller's key leaves this
// computer: https anywhere, plain http only to this computer and private
// networks, judged on the host the request connects to; and the same guard
// over a URL as a call wrote it, which refuses numeric hosts spelled in any
// other form than four plain decimal numbers.

#include "localagent/inference/AllowedEndpointURL.h"

#include <gtest/gtest.h>

#include <QtCore/QUrl>

using namespace quorell;

namespace quorell::allowedendpointurltest {
namespace {

struct EndpointCase
{
    const char *url;
    bool allowed;
};

class AllowedEndpointURLCases : public ::testing::TestWithParam<EndpointCase>
{};

TEST_P(AllowedEndpointURLCases, JudgesTheHostTheRequestReaches)
{
    const EndpointCase &c = GetParam();
    const QString text = QString::fromLatin1(c.url);
    EXPECT_EQ(isAllowedEndpointURL(QUrl(text)), c.allowed) << c.url;
    // Written in plain form, the text answers the same.
    EXPECT_EQ(isAllowedEndpointURL(text), c.allowed) << c.url;
}

INSTANTIATE_TEST_SUITE_P(AllowedEndpointURL, AllowedEndpointURLCases,
    ::testing::Values(
        // https: any host.
        EndpointCase{"https://api.example.com/v1", true}, EndpointCase{"HTTPS://API.EXAMPLE.COM", true},
        EndpointCase{"https://8.8.8.8", true},
        // Plain http to this computer and local names.
        EndpointCase{"http://localhost:11434", true}, EndpointCase{"HTTP://LOCALHOST:1234", true},
        EndpointCase{"http://[::1]:8080", true}, EndpointCase{"http://ollama.localhost", true},
        EndpointCase{"http://studio.local:1234", true}, EndpointCase{"http://box.tail1234.ts.net", true},
        // Private IPv4 ranges, edges included.
        EndpointCase{"http://127.0.0.1:8642", true}, EndpointCase{"http://127.255.255.255", true},
        EndpointCase{"http://10.1.2.3", true}, EndpointCase{"http://10.255.255.255", true},
        EndpointCase{"http://100.64.0.1", true}, EndpointCase{"http://100.127.255.255", true},
        EndpointCase{"http://100.128.0.1", false}, EndpointCase{"http://100.63.0.1", false},
        EndpointCase{"http://172.16.0.1", true}, EndpointCase{"http://172.31.255.255", true},
        EndpointCase{"http://172.32.0.1", false}, EndpointCase{"http://172.15.0.1", false},
        EndpointCase{"http://192.168.1.1:8443", true}, EndpointCase{"http://192.169.0.1", false},
        EndpointCase{"http://169.254.1.1", false}, EndpointCase{"http://8.8.8.8", false},
        EndpointCase{"http://0.0.0.0", false},
        // Not four numbers of 0 to 255.
        EndpointCase{"http://10.0.0.256", false}, EndpointCase{"http://10.0.0.1.5", false},
        EndpointCase{"http://10.0.0.x", false}, EndpointCase{"http://10.0.0.1.", false},
        // IPv6 loopback and unique local addresses only, by their bits.
        EndpointCase{"http://[fd00::1]", true}, EndpointCase{"http://[FC00::1]", true},
        EndpointCase{"http://[fe80::1]", false}, EndpointCase{"http://[2001:db8::1]", false},
        EndpointCase{"http://[fc::1]", false}, EndpointCase{"http://[::ffff:127.0.0.1]", false},
        // Public names, look-alikes and names that only contain a local word.
        EndpointCase{"http://example.com", false}, EndpointCase{"http://localhost.example.com", false},
        EndpointCase{"http://127.0.0.1.nip.io", false}, EndpointCase{"http://evil-local", false},
        EndpointCase{"http://notlocalhost", false}, EndpointCase{"http://example.local.com", false},
        // No scheme, no host, or another scheme.
        EndpointCase{"localhost:11434", false}, EndpointCase{"http://", false}, EndpointCase{"/v1/models", false},
        EndpointCase{"https:///v1", false}, EndpointCase{"ftp://127.0.0.1", false},
        EndpointCase{"ws://localhost", false}, EndpointCase{"file:///etc/passwd", false}, EndpointCase{"", false}));

// QUrl reads these spellings as addresses of its own choosing ("010" as
// octal 8, "127.1" as 127.0.0.1) and other readers differ again, so the key
// could reach a host other than the one the text seems to name: as written,
// every one is refused, even where QUrl's reading is a private address.
TEST(AllowedEndpointURLText, RefusesNumericHostsNotWrittenAsFourPlainDecimals)
{
    for (const char *url : {"http://010.0.0.1", "http://0177.0.0.1", "http://10.0.0.01", "http://127.1",
             "http://10.0.0", "http://0x7f.0.0.1", "http://0X7F.1", "http://2130706433", "http://10.0..0.1",
             "https://010.0.0.1/v1", "http://user@0177.0.0.1:8642/v1"})
        EXPECT_FALSE(isAllowedEndpointURL(QString::fromLatin1(url))) << url;
    // What QUrl made of them is judged as the address it names.
    EXPECT_FALSE(isAllowedEndpointURL(QUrl(QStringLiteral("http://010.0.0.1")))); // 8.0.0.1
    EXPECT_TRUE(isAllowedEndpointURL(QString::fromLatin1("http://user@127.0.0.1:8642/v1")));
}

} // namespace
} // namespace quorell::allowedendpointurltest
