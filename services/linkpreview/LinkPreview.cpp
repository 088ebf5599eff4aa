#include "services/linkpreview/LinkPreview.h"

#include <QtCore/QStringView>

namespace quorell {

namespace {

bool linkPreviewIsSchemeChar(QChar c, bool first)
{
    // isLetter also accepts letters such as é, which a URL scheme cannot contain.
    if (c.unicode() >= 0x80)
        return false;
    if (c.isLetter())
        return true;
    return !first && (c.isDigit() || c == u'+' || c == u'-' || c == u'.');
}

// Characters that end a link: white space, controls and the marks that
// usually wrap one in prose.
bool linkPreviewEndsLink(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c == u'<' || c == u'>' || c == u'"' || c == u'`';
}

// Trailing sentence punctuation and closing brackets that do not close an
// opening one inside the link are not part of it.
QStringView linkPreviewTrimmedLink(QStringView link)
{
    // Loops because each cut can expose another character to drop. For "x_(y)).", the full stop
    // goes, then one bracket as 2 closing exceed 1 opening; at 1 against 1 the rest stays.
    for (;;) {
        if (link.isEmpty())
            return link;
        const QChar last = link.back();
        if (QStringView(u".,;:!?'*_~").contains(last)) {
            link.chop(1);
            continue;
        }
        const auto unbalanced = [&link](QChar open, QChar close) { return link.count(close) > link.count(open); };
        if ((last == u')' && unbalanced(u'(', u')')) || (last == u']' && unbalanced(u'[', u']'))
            || (last == u'}' && unbalanced(u'{', u'}'))) {
            link.chop(1);
            continue;
        }
        return link;
    }
}

std::optional<QUrl> linkPreviewWebURL(QStringView candidate, bool bareHost)
{
    const QStringView trimmed = linkPreviewTrimmedLink(candidate);
    const QString text = bareHost ? QStringLiteral("http://") + trimmed.toString() : trimmed.toString();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> LinkPreview::firstWebURL(const QString &text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // A link starts at a word boundary: a scheme, or "www." for a bare host.
        const bool atBoundary = i == 0
            || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'@' || text[i - 1] == u'.' || text[i - 1] == u'/');
        if (!atBoundary) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < size && linkPreviewIsSchemeChar(text[end], end == i))
            ++end;
        const bool hasScheme = end > i && QStringView(text).mid(end).startsWith(u"://");
        const bool bareHost = !hasScheme && QStringView(text).mid(i).startsWith(u"www.", Qt::CaseInsensitive);
        if (!hasScheme && !bareHost) {
            // Jumps over the whole run already read as a possible scheme. When there was none, i +
            // 1 still moves on, so the loop ends.
            i = end > i ? end : i + 1;
            continue;
        }
        // Steps over "://": a five-letter scheme at 6 gives end 11, and the scan starts at 14.
        qsizetype stop = hasScheme ? end + 3 : i;
        while (stop < size && !linkPreviewEndsLink(text[stop]))
            ++stop;
        if (const auto url = linkPreviewWebURL(QStringView(text).mid(i, stop - i), bareHost))
            return url;
        i = stop;
    }
    return std::nullopt;
}

QString LinkPreview::displayHost(const QUrl &url)
{
    // The encoded form shows an international host in its ASCII spelling.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return url.toString(QUrl::FullyEncoded);
    if (host.startsWith(u"www."))
        return host.mid(4);
    return host;
}

} // namespace quorell
