#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <memory>
#include <optional>

namespace quorell {

// A loaded preview of a web link, made once by the loader and never changed:
// the cache, a bubble and a prompt share one instance.
struct LinkPreview
{
    // The URL asked for and the cache key; never the address the page moved to.
    QUrl url;
    // As the page gives it; never empty.
    QString title;
    // displayHost of the page's final address.
    QString site;
    std::optional<QImage> image;

    // The first http or https link of a message text, as written (a bare
    // "www." host gets "http://"); e-mail and other schemes never qualify.
    static std::optional<QUrl> firstWebURL(const QString &text);
    // The host as written in the URL without a leading "www." (exactly that,
    // case-sensitive); the whole URL when it has no host.
    static QString displayHost(const QUrl &url);
};

using SharedLinkPreview = std::shared_ptr<const LinkPreview>;

} // namespace quorell
