#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

// The AI providers this application knows, by the slug used on the wire and
// in deep links. Fixed data, built once and safe to read from any thread.
class ProviderCatalog
{
public:
    struct Entry
    {
        QString slug{};
        QString displayName{};
        // OpenClaw, Hermes and an OpenAI-compatible server are run by the
        // user; the other providers are hosted.
        bool isLocalServer{false};
        // Where the user creates an API key, when the provider has such a page.
        std::optional<QUrl> keyConsoleURL{};

        bool operator==(const Entry &) const = default;
    };

    // The rows in catalog order.
    static const QList<Entry> &entries();
    // The first row whose slug equals the text exactly (case-sensitive).
    static std::optional<Entry> entry(QStringView slug);
    // The slugs in catalog order.
    static const QStringList &slugs();
    // The text trimmed and lower-cased, when that is a catalog slug.
    static std::optional<QString> normalizedSlug(const std::optional<QString> &text);
};

} // namespace quorell
