#pragma once

#include "base/error/AreaError.h"

#include <optional>
#include <variant>

namespace quorell {

// The cases of ClaudeHelperError, compared by case and payload. The order is
// the error code reports carry.
namespace claudehelpererror {

// The helper answered with another status than the operation expects.
struct Rejected
{
    int status = 0;
    friend bool operator==(const Rejected &, const Rejected &) = default;
};
// No usable endpoint, no address could be formed, or the helper did not
// answer (any transport failure but our own cancellation).
struct NotRunning
{
    friend bool operator==(const NotRunning &, const NotRunning &) = default;
};
// A reply without the shape the operation needs.
struct Malformed
{
    friend bool operator==(const Malformed &, const Malformed &) = default;
};

using Case = std::variant<Rejected, NotRunning, Malformed>;

} // namespace claudehelpererror

// Every failure of a request to the Claude helper app, but our own
// cancellation and a reply that is not JSON at all (json::JSONError).
class ClaudeHelperError final : public AreaError<claudehelpererror::Case>
{
public:
    using AreaError::AreaError;

    static ClaudeHelperError rejected(int status) { return ClaudeHelperError(claudehelpererror::Rejected{status}); }
    static ClaudeHelperError notRunning() { return ClaudeHelperError(claudehelpererror::NotRunning{}); }
    static ClaudeHelperError malformed() { return ClaudeHelperError(claudehelpererror::Malformed{}); }

    QString typeName() const override { return QStringLiteral("ClaudeHelperError"); }
    QString message() const override;
    std::optional<int> httpStatus() const override;
    ErrorCategory category() const override;

    friend bool operator==(const ClaudeHelperError &a, const ClaudeHelperError &b)
    {
        return a.errorCase() == b.errorCase();
    }
};

} // namespace quorell
