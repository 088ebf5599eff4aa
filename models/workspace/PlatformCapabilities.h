#pragma once

#include <optional>

namespace quorell {

// The platform the interface is built for; always macOS in this program.
struct PlatformCapabilities
{
    enum class Platform { iOS, macOS };
    enum class SizeClass { compact, regular };

    Platform platform{Platform::macOS};

    // Whether a window gets the wide (desktop) layout rather than the narrow
    // one. A pad needs room both ways; otherwise only a compact width narrows
    // it, and an unknown width counts as wide.
    static bool usesWideLayout(bool padLayout, std::optional<SizeClass> horizontal, std::optional<SizeClass> vertical);

    friend bool operator==(const PlatformCapabilities &, const PlatformCapabilities &) = default;
};

} // namespace quorell
