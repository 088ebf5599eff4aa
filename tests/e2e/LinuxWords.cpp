/*
 * Picks out the texts that contain at least one of a fixed set of substrings, keeping their order
 * and duplicates; matching is case-sensitive, so "Open in Finder" is returned but "finder" is not.
 */
#include "tests/e2e/LinuxWords.h"

#include <algorithm>
#include <array>

namespace quorell::e2e {

QStringList wordsUntrueOnLinux(const QStringList &texts)
{
    static const std::array untrue{QStringLiteral("\u2318"), QStringLiteral("\u2325"), QStringLiteral("this Mac"),
        QStringLiteral("your Mac"), QStringLiteral("iCloud"), QStringLiteral("App Store"), QStringLiteral("Keychain"),
        QStringLiteral("Finder")};
    QStringList found;
    for (const QString &text : texts) {
        if (std::any_of(untrue.cbegin(), untrue.cend(), [&](const QString &word) { return text.contains(word); }))
            found.append(text);
    }
    return found;
}

} // namespace quorell::e2e
