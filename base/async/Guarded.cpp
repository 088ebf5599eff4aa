/*
 * Rethrows a captured error to sort it by type, then logs one warning or drops it.
 */
#include "base/async/Guarded.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/error/Error.h"

#include <typeinfo>

namespace quorell {

Q_LOGGING_CATEGORY(lcAsync, "quorell.async")

void reportEscapedError(const std::exception_ptr &error, const QString &origin)
{
    // Rethrowing a null exception_ptr is undefined behaviour.
    if (!error)
        return;
    try {
        // Cancelled is an Error too, so its empty handler must stay first or cancellations would
        // be logged.
        std::rethrow_exception(error);
    } catch (const Cancelled &) {
    } catch (const Error &e) {
        qCWarning(lcAsync).noquote() << "Unhandled" << e.typeName() << "in" << origin << "-" << e.message();
    } catch (const std::exception &e) {
        qCWarning(lcAsync).noquote() << "Unhandled exception of type" << typeid(e).name() << "in" << origin;
    } catch (...) {
        qCWarning(lcAsync).noquote() << "Unhandled exception of unknown type in" << origin;
    }
}

} // namespace quorell
