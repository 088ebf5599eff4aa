#pragma once

#include "models/memory/MemoryPage.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// One section of a wyrle's memory screen: a page of the wyrle, or the user's
// own "About me" when there is no page.
struct MemorySection
{
    std::optional<MemoryPage> page{};

    static MemorySection aboutMe() { return {}; }
    bool isAboutMe() const { return !page.has_value(); }
    // The head's text; "add:" and it keys the section's add editor.
    QString title() const;
    // "add:" followed by the title: the add editor's failure key and row id.
    QString addKey() const;

    friend bool operator==(const MemorySection &, const MemorySection &) = default;
};

size_t qHash(const MemorySection &section, size_t seed = 0);

} // namespace quorell
