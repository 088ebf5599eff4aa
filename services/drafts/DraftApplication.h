#pragma once

#include "api/drafts/RemoteDraft.h"

#include <optional>

namespace quorell {

// The verdict on a fetched server draft. Compared by value.
struct DraftApplication
{
    enum class Kind {
        // The server draft replaces the composer text and becomes the base.
        fill,
        // The server draft disagrees with unsent local text: the user decides.
        conflict,
        nothing,
        // The server holds the composer's text: it becomes the base.
        inSync,
        // The server no longer has the draft the composer shows: empty it.
        clear,
    };

    Kind kind = Kind::nothing;
    // The server draft of fill and conflict; absent otherwise.
    std::optional<RemoteDraft> draft{};

    static DraftApplication fill(RemoteDraft draft) { return {Kind::fill, std::move(draft)}; }
    static DraftApplication conflict(RemoteDraft draft) { return {Kind::conflict, std::move(draft)}; }
    static DraftApplication nothing() { return {Kind::nothing, std::nullopt}; }
    static DraftApplication inSync() { return {Kind::inSync, std::nullopt}; }
    static DraftApplication clear() { return {Kind::clear, std::nullopt}; }

    friend bool operator==(const DraftApplication &, const DraftApplication &) = default;
};

} // namespace quorell
