/*
 * Sorts an exception into the few kinds the asset flows tell apart, by rethrowing it and catching
 * it by type. An APIError is split further by the case it carries, and only its HTTP case fills in
 * a status and a message.
 */
#include "services/assets/AssetFlowFailure.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "platform/net/TransportError.h"

#include <type_traits>

namespace quorell {

AssetFlowFailure AssetFlowFailure::of(const std::exception_ptr &error)
{
    // A null error throws nothing and ends as other, like an exception of an unlisted type.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Cancelled &) {
        return {.kind = Kind::cancelled};
    } catch (const net::TransportError &) {
        return {.kind = Kind::transport};
    } catch (const APIError &apiError) {
        // The lambda is compiled once per error case, so the branches must be if constexpr:
        // statusCode and message need not exist in the other cases. The written return type is
        // what allows the braced returns.
        return std::visit(
            [](const auto &kind) -> AssetFlowFailure {
                using Case = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Case, apierror::HTTPError>)
                    return {.kind = Kind::http, .statusCode = kind.statusCode, .serverMessage = kind.message};
                else if constexpr (
                    std::is_same_v<Case, apierror::Unauthorized> || std::is_same_v<Case, apierror::NoAuthToken>)
                    return {.kind = Kind::signInLost};
                else if constexpr (std::is_same_v<Case, apierror::EncryptionKeyUnavailable>)
                    return {.kind = Kind::keyUnavailable};
                else
                    return {.kind = Kind::other};
            },
            apiError.errorCase());
    } catch (...) {
    }
    return {.kind = Kind::other};
}

} // namespace quorell
