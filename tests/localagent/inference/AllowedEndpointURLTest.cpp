// The endpoint guard before a request with the caller's key leaves this
// computer: https anywhere, plain http only to this computer and private
// networks, judged on the address the request will reach.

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
{
};

TEST_P(AllowedEndpointURLCases, JudgesTheHostTheRequestReaches)
{
    const EndpointCase &c = GetParam();
    EXPECT_EQ(isAllowedEndpointURL(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}

INSTANTIATE_TEST_SUITE_P(AllowedEndpointURL, AllowedEndpointURLCases,
    ::testing::Values(
        // https: any host.
        EndpointCase{"https://api.example.com/v1", true}, EndpointCase{"HTTPS://API.EXAMPLE.COM", true},
        EndpointCase{"https://8.8.8.8", true},
        // Plain http to this computer and local names.
        EndpointCase{"http://localhost:11434", true}, EndpointCase{"http://LOCALHOST:1234", true},
        EndpointCase{"http://[::1]:8080", true}, EndpointCase{"http://ollama.localhost", true},
        EndpointCase{"http://studio.local:1234", true}, EndpointCase{"http://box.tail1234.ts.net", true},
        // Private IPv4 ranges, edges included.
        EndpointCase{"http://127.0.0.1:8642", true}, EndpointCase{"http://127.255.255.255", true},
        EndpointCase{"http://10.0.0.1", true}, EndpointCase{"http://10.255.255.255", true},
        EndpointCase{"http://100.64.0.1", true}, EndpointCase{"http://100.127.255.255", true},
        EndpointCase{"http://100.128.0.1", false}, EndpointCase{"http://100.63.255.255", false},
        EndpointCase{"http://172.16.0.1", true}, EndpointCase{"http://172.31.255.255", true},
        EndpointCase{"http://172.32.0.1", false}, EndpointCase{"http://172.15.255.255", false},
        EndpointCase{"http://192.168.1.20:8443", true}, EndpointCase{"http://192.169.0.1", false},
        EndpointCase{"http://8.8.8.8", false}, EndpointCase{"http://0.0.0.0", false},
        // IPv6 unique local addresses only, by their bits.
        EndpointCase{"http://[fd00::1]", true}, EndpointCase{"http://[FC12:3456::1]", true},
        EndpointCase{"http://[fe80::1]", false}, EndpointCase{"http://[2001:db8::1]", false},
        EndpointCase{"http://[fc::1]", false}, EndpointCase{"http://[::ffff:127.0.0.1]", false},
        // Public names, look-alikes and names that only contain a local word.
        EndpointCase{"http://example.com", false}, EndpointCase{"http://localhost.example.com", false},
        EndpointCase{"http://127.0.0.1.nip.io", false}, EndpointCase{"http://evil-local", false},
        EndpointCase{"http://notlocalhost", false}, EndpointCase{"http://example.local.com", false},
        // A numeric host in another spelling is the address it names.
        EndpointCase{"http://0x7f.1", true}, EndpointCase{"http://2130706433", true},
        EndpointCase{"http://0x08.0x08.0x08.0x08", false},
        // No scheme, no host, or another scheme.
        EndpointCase{"localhost:11434", false}, EndpointCase{"http://", false}, EndpointCase{"/v1/models", false},
        EndpointCase{"ftp://localhost", false}, EndpointCase{"ws://localhost", false},
        EndpointCase{"file:///etc/passwd", false}, EndpointCase{"", false}));

} // namespace
} // namespace quorell::allowedendpointurltest
