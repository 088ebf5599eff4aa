#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The AI providers this application knows by slug. So far only what
// analytics reads: the slug, the name and whether the user runs the server.
class ProviderCatalog
{
public:
    struct Entry
    {
        QString slug{};
        QString displayName{};
        // OpenClaw, Hermes and an OpenAI-compatible server are run by the
        // user; the other providers are hosted.
        bool isLocalServer = false;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // The rows in catalog order.
    static const QList<Entry> &entries();
    // The row whose slug equals the text exactly (case-sensitive).
    static std::optional<Entry> entry(QStringView slug);
};

} // namespace quorell
