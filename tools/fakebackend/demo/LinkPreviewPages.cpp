/*
 * Registers fixed GET replies that take a link-preview reader through its cases: full metadata, a
 * bare title, a redirect, a picture, an empty body, a server error and a body that stalls. The
 * replies are built once, at registration, and hold no state between requests.
 */
#include "tools/fakebackend/demo/LinkPreviewPages.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Route.h"

#include <chrono>

namespace quorell::fake::demo {

using namespace std::chrono_literals;

QByteArray linkPreviewPicture()
{
    static const char bytes[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x40"
                                "\x00\x00\x00\x20\x08\x02\x00\x00\x00\x2d\xff\xe9\xd3\x00\x00\x00\x4e\x49\x44\x41"
                                "\x54\x78\x9c\xed\xcf\x51\x09\x00\x20\x14\xc0\xc0\x97\xca\x3a\x82\xfd\x43\x18\xc2"
                                "\x8f\x43\x18\x2c\xc0\x6d\xd6\xd9\x5f\x37\x5c\xd0\x80\x16\x34\xa0\x05\x0d\x68\x41"
                                "\x03\x5a\xd0\x80\x16\x34\xa0\x05\x0d\x68\x41\x03\x5a\xd0\x80\x16\x34\xa0\x05\x0d"
                                "\x68\x41\x03\x5a\xd0\x80\x16\x34\xa0\x05\x0d\x68\xc1\x63\x17\xc4\xf1\xb8\x6a\xe2"
                                "\x6a\xcf\x9e\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    // The length is passed because the data has zero bytes, at which a plain C-string constructor
    // would stop; the minus one drops the literal's own closing zero.
    return QByteArray(bytes, sizeof(bytes) - 1);
}

void serveLinkPreviewPages(FakeBackend &backend)
{
    const QByteArray html = QByteArrayLiteral("text/html; charset=utf-8");
    // The two meta tags use different quotes, the title has an escaped ampersand and the picture's
    // path is relative, so a reader has to handle each of these.
    backend.on("GET", "/preview/page")
        .always(Reply::text(QByteArrayLiteral("<!doctype html><html><head>"
                                              "<title>Fallback title</title>"
                                              "<meta property=\"og:title\" content=\"Field notes &amp; sketches\">"
                                              "<meta property='og:image' content='/preview/image.png'>"
                                              "</head><body><p>Hello</p></body></html>"),
            html));
    // A reader that collapses white space gets "A plain page" from this title.
    backend.on("GET", "/preview/plain")
        .always(Reply::text(QByteArrayLiteral("<html><head><title>\n  A plain\n page </title></head></html>"), html)
                    .withHeader("Set-Cookie", "session=preview; Path=/"));
    backend.on("GET", "/preview/moved").always(Reply::empty(302).withHeader("Location", "/preview/page"));
    backend.on("GET", "/preview/image.png").always(Reply::text(linkPreviewPicture(), QByteArrayLiteral("image/png")));
    backend.on("GET", "/preview/empty").always(Reply::text(QByteArray(), html));
    backend.on("GET", "/preview/error").always(Reply::text(QByteArrayLiteral("<title>Oops</title>"), html, 500));
    // Chunked framing lets the start of the page go out without a total length. The second part is
    // due 600 s (ten minutes) later, so a client with a shorter time limit sees a page begun but
    // not finished.
    Reply stalled;
    stalled.headers.append({QByteArrayLiteral("Content-Type"), html});
    stalled.framing = Reply::Framing::chunked;
    stalled.parts = {Reply::Part{.delay = 0ms, .data = QByteArrayLiteral("<html><head>")},
        Reply::Part{.delay = 600s, .data = QByteArrayLiteral("<title>Too late</title>")}};
    backend.on("GET", "/preview/stalled").always(stalled);
}

} // namespace quorell::fake::demo
