/*
 * Finds a title and a picture address in the raw bytes of a web page. The bytes are first turned
 * into text by charset, then one forward scan jumps from '<' to '<', collecting meta values and
 * the first title element and stepping over comments and raw text. Only after the scan are the
 * candidates tried in order of preference, so their order in the page does not matter. Broken or
 * cut markup ends the scan early, and what was gathered until then still counts.
 */
#include "services/linkpreview/PageMetadata.h"

#include <QtCore/QHash>
#include <QtCore/QStringDecoder>

namespace quorell {

namespace {

// One pass from left to right, so decoded text is never decoded again: "&amp;lt;" gives "&lt;". An
// unknown name keeps its '&' and the text after it is read as usual.
QString pageMetadataDecodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const qsizetype semicolon = c == u'&' ? text.indexOf(u';', i) : -1;
        // With no semicolon within ten places the '&' is plain text.
        if (semicolon < 0 || semicolon - i > 10) {
            out += c;
            ++i;
            continue;
        }
        const QStringView name = text.mid(i + 1, semicolon - i - 1);
        // 0 marks an unknown name; a bad number becomes U+FFFD and so never looks like one.
        char32_t code = 0;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint value = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            code = ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF) ? value : 0xFFFD;
        } else if (name == u"amp") {
            code = u'&';
        } else if (name == u"lt") {
            code = u'<';
        } else if (name == u"gt") {
            code = u'>';
        } else if (name == u"quot") {
            code = u'"';
        } else if (name == u"apos") {
            code = u'\'';
        } else if (name == u"nbsp") {
            code = 0xA0;
        }
        if (code == 0) {
            out += c;
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i = semicolon + 1;
    }
    return out;
}

QString pageMetadataCollapsed(const QString &text)
{
    return text.simplified();
}

struct PageMetadataTag
{
    QString name;                       // lower case
    QHash<QString, QString> attributes; // names in lower case, values decoded
    qsizetype end = 0;                  // just past '>'
};

// Reads the tag that starts at '<' at `start`; absent when it does not close.
std::optional<PageMetadataTag> pageMetadataReadTag(const QString &html, qsizetype start)
{
    const qsizetype size = html.size();
    qsizetype i = start + 1;
    PageMetadataTag tag;
    // A closing tag keeps its slash, as in "/script", so parse does not take it for an opening
    // one.
    while (i < size && (html[i].isLetterOrNumber() || html[i] == u'/' || html[i] == u'!'))
        tag.name += html[i++].toLower();
    for (;;) {
        while (i < size && (html[i].isSpace() || html[i] == u'/'))
            ++i;
        if (i >= size)
            return std::nullopt;
        if (html[i] == u'>') {
            tag.end = i + 1;
            return tag;
        }
        QString name;
        while (i < size && !html[i].isSpace() && html[i] != u'=' && html[i] != u'>' && html[i] != u'/')
            name += html[i++].toLower();
        // Only a stray '=' gets here; without the step the loop would stand still.
        if (name.isEmpty()) {
            ++i;
            continue;
        }
        while (i < size && html[i].isSpace())
            ++i;
        QString value;
        if (i < size && html[i] == u'=') {
            ++i;
            while (i < size && html[i].isSpace())
                ++i;
            if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i++];
                // A '>' inside quotes belongs to the value and does not end the tag.
                const qsizetype close = html.indexOf(quote, i);
                if (close < 0)
                    return std::nullopt;
                value = html.mid(i, close - i);
                i = close + 1;
            } else {
                // '/' does not end an unquoted value, so content=/img/a.png stays whole.
                const qsizetype from = i;
                while (i < size && !html[i].isSpace() && html[i] != u'>')
                    ++i;
                value = html.mid(from, i - from);
            }
        }
        if (!tag.attributes.contains(name))
            tag.attributes.insert(name, pageMetadataDecodeEntities(value));
    }
}

QString pageMetadataDecode(const QByteArray &html, const QByteArray &contentType)
{
    QByteArray charset;
    // The position found in the lower-case copy fits the original too, as both have the same
    // length.
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at >= 0)
        charset = contentType.mid(at + 8).split(';').first().trimmed();
    if (charset.isEmpty()) {
        // A <meta charset> sits in the first bytes of a page.
        const QByteArray head = html.left(2048).toLower();
        // This also finds the charset inside the content of an http-equiv tag.
        const qsizetype meta = head.indexOf("charset=");
        if (meta >= 0) {
            qsizetype from = meta + 8;
            while (from < head.size() && (head[from] == '"' || head[from] == '\''))
                ++from;
            qsizetype to = from;
            while (to < head.size()
                && (std::isalnum(static_cast<unsigned char>(head[to])) || head[to] == '-' || head[to] == '_'))
                ++to;
            charset = head.mid(from, to - from);
        }
    }
    charset = charset.toLower();
    if (charset.startsWith('"') || charset.startsWith('\''))
        charset = charset.mid(1).chopped(charset.endsWith('"') || charset.endsWith('\'') ? 1 : 0);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" || charset == "windows-1252")
        return QString::fromLatin1(html);
    // Also the answer for a name not listed above; bytes that are not UTF-8 become replacement
    // characters.
    return QString::fromUtf8(html);
}

std::optional<QUrl> pageMetadataImage(const QString &value, const QUrl &pageUrl)
{
    const QString trimmed = value.trimmed();
    // An empty reference would resolve to the page's own address.
    if (trimmed.isEmpty())
        return std::nullopt;
    // A relative path takes the page's host, and "//host/a.png" takes its scheme.
    const QUrl url = pageUrl.resolved(QUrl(trimmed));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

} // namespace

PageMetadata PageMetadata::parse(const QByteArray &bytes, const QByteArray &contentType, const QUrl &pageUrl)
{
    const QString html = pageMetadataDecode(bytes, contentType);
    QHash<QString, QString> meta; // first value of each property or name
    std::optional<QString> titleElement;
    qsizetype i = 0;
    while ((i = html.indexOf(u'<', i)) >= 0) {
        if (QStringView(html).mid(i).startsWith(u"<!--")) {
            const qsizetype close = html.indexOf(u"-->", i + 4);
            if (close < 0)
                break;
            i = close + 3;
            continue;
        }
        const auto tag = pageMetadataReadTag(html, i);
        // A page cut at the size limit may end inside a tag; the tags before it have been read.
        if (!tag)
            break;
        i = tag->end;
        if (tag->name == u"script" || tag->name == u"style" || tag->name == u"title") {
            // Raw text up to the closing tag: markup inside is not markup.
            const qsizetype close = html.indexOf(QStringLiteral("</") + tag->name, i, Qt::CaseInsensitive);
            const qsizetype end = close < 0 ? html.size() : close;
            if (tag->name == u"title" && !titleElement)
                titleElement = pageMetadataDecodeEntities(QStringView(html).mid(i, end - i));
            // The scan goes on at the closing tag, or stops when there is none.
            i = end;
            continue;
        }
        if (tag->name != u"meta")
            continue;
        // property wins over name when a tag has both.
        const QString key =
            tag->attributes.value(QStringLiteral("property"), tag->attributes.value(QStringLiteral("name")))
                .trimmed()
                .toLower();
        const auto content = tag->attributes.constFind(QStringLiteral("content"));
        // An empty content still takes the key, so a later duplicate is ignored; a tag without
        // content does not take it.
        if (!key.isEmpty() && content != tag->attributes.cend() && !meta.contains(key))
            meta.insert(key, *content);
    }

    PageMetadata result;
    for (const std::optional<QString> &candidate : {std::optional<QString>(meta.value(QStringLiteral("og:title"))),
             std::optional<QString>(meta.value(QStringLiteral("twitter:title"))), titleElement}) {
        // A missing key gives an empty string here and falls through to the next candidate, as
        // does a title of white space only.
        const QString title = candidate ? pageMetadataCollapsed(*candidate) : QString();
        if (!title.isEmpty()) {
            result.title = title;
            break;
        }
    }
    for (const char16_t *key :
        {u"og:image", u"og:image:url", u"og:image:secure_url", u"twitter:image", u"twitter:image:src"}) {
        // An address that cannot be used, such as a data: one, gives way to the next key.
        if (const auto image = pageMetadataImage(meta.value(QString::fromUtf16(key)), pageUrl)) {
            result.imageUrl = image;
            break;
        }
    }
    return result;
}

} // namespace quorell
