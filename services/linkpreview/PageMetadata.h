#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

// What a preview takes from a web page.
struct PageMetadata
{
    // og:title, else twitter:title, else the <title> element; white space
    // runs collapsed, entities decoded. Absent when none has text.
    std::optional<QString> title;
    // og:image (or twitter:image) resolved against the page's address; only
    // an http or https picture counts.
    std::optional<QUrl> imageUrl;

    // A tolerant scan of the tags (no DOM, linear in the text): script and
    // style bodies and comments are skipped; the charset comes from the
    // Content-Type, else a <meta charset>, else UTF-8.
    static PageMetadata parse(const QByteArray &html, const QByteArray &contentType, const QUrl &pageUrl);

    bool operator==(const PageMetadata &) const = default;
};

} // namespace quorell
