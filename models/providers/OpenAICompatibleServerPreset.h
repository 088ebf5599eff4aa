#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A well-known server that speaks the OpenAI-compatible protocol, offered by
// name in the connection forms.
struct OpenAICompatibleServerPreset
{
    QString name{};
    // Without a trailing slash.
    QString baseURL{};
    bool needsKey{false};

    // The presets in picker order: the loopback servers first, then the hosted ones.
    static const QList<OpenAICompatibleServerPreset> &all();
    // The first preset whose base URL equals the typed text, ignoring letter
    // case, surrounding whitespace and trailing slashes; nothing else is
    // normalised, so "localhost" does not match 127.0.0.1.
    static std::optional<OpenAICompatibleServerPreset> matching(QStringView typedBaseURL);

    bool operator==(const OpenAICompatibleServerPreset &) const = default;
};

} // namespace quorell
