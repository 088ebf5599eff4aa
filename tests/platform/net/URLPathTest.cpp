/*
 * Checks how arbitrary strings become segments of a URL's path. encodePathSegment turns one string
 * into text that can't be taken for a separator, and appendingPathSegments puts such segments
 * behind a base URL. An escape made for a segment must reach the wire unchanged: "a/b" has to
 * arrive as a%2Fb, neither decoded to a slash nor escaped again to a%252Fb.
 */
#include "platform/net/URLPath.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

namespace quorell::net {
namespace {

// Anything that isn't kept is written as its UTF-8 bytes, a percent sign and two upper-case digits
// for each: the cup gives three escapes, the emoji four. A combining accent stays with its letter.
TEST(URLPath, KeepsLettersAndDigitsOfAnyScriptAndEncodesTheRestAsOneSegment)
{
    const struct
    {
        QString segment;
        // The percent sign is escaped like the rest, so "%2F" becomes "%252F" and still means
        // those three characters. A lone surrogate has no UTF-8 form and turns into the
        // replacement character, EF BF BD.
        QString encoded;
    } cases[] = {
        {QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11"),
            QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11")},
        {QStringLiteral("AZaz09-._~"), QStringLiteral("AZaz09-._~")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb")},
        {QStringLiteral("a b+c"), QStringLiteral("a%20b%2Bc")},
        {QStringLiteral("?#[]@!$&'()*,;=:%"), QStringLiteral("%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2C%3B%3D%3A%25")},
        {QStringLiteral("%2F"), QStringLiteral("%252F")},
        {QStringLiteral("é☕\U0001F600"), QStringLiteral("é%E2%98%95%F0%9F%98%80")},
        {QStringLiteral("日本٣e\u0301"), QStringLiteral("日本٣e\u0301")},
        {QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("%EF%BF%BDx")},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(encodePathSegment(c.segment), c.encoded) << c.segment.toStdString();
}

TEST(URLPath, AppendsSegmentsToTheBasePath)
{
    const struct
    {
        // A slash at its end isn't doubled. Its query and fragment are dropped, while an escape
        // already in its path stays as written: p%2Fq remains one segment.
        QString base;
        QStringList segments;
        QByteArray url;
    } cases[] = {
        {QStringLiteral("https://api.example.com/api/v1"), {QStringLiteral("threads"), QStringLiteral("a/b")},
            "https://api.example.com/api/v1/threads/a%2Fb"},
        {QStringLiteral("https://api.example.com/api/v1/"), {QStringLiteral("wyrles")},
            "https://api.example.com/api/v1/wyrles"},
        {QStringLiteral("https://api.example.com"), {QStringLiteral("x y")}, "https://api.example.com/x%20y"},
        {QStringLiteral("http://127.0.0.1:8080/p%2Fq?drop=1#frag"), {QStringLiteral("z")},
            "http://127.0.0.1:8080/p%2Fq/z"},
        {QStringLiteral("https://api.example.com/api/v1"), {}, "https://api.example.com/api/v1"},
        // A kept letter reaches the wire as its UTF-8 bytes.
        {QStringLiteral("https://api.example.com/api/v1"), {QStringLiteral("café ☕")},
            "https://api.example.com/api/v1/caf%C3%A9%20%E2%98%95"},
    };
    for (const auto &c : cases) {
        const QUrl url = appendingPathSegments(QUrl(c.base), c.segments);
        EXPECT_TRUE(url.isValid());
        // Compares the encoded form, because that is what is sent and because a decoded path could
        // hide whether a slash was escaped.
        EXPECT_EQ(url.toEncoded(), c.url) << c.base.toStdString();
    }
}

// By the rules for URLs "." and ".." are steps in a path, so threads/../messages would address
// /api/v1/messages. Escaping can't help, as dots are kept. An empty id would leave two slashes in
// a row.
TEST(URLPath, RefusesSegmentsThatWouldAddressAnotherPath)
{
    const QUrl base(QStringLiteral("https://api.example.com/api/v1"));
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        // The id stands in the middle, where a bad one must spoil the whole URL rather than be
        // skipped.
        EXPECT_FALSE(appendingPathSegments(base, {QStringLiteral("threads"), id, QStringLiteral("messages")}).isValid())
            << id.toStdString();
    }
}

} // namespace
} // namespace quorell::net
