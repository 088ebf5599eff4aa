/*
 * Hashes an access mode by its wire text, such as "read_only".
 */
#include "models/workspace/WyrleAppAccessMode.h"

#include <QtCore/QHashFunctions>

namespace quorell {

size_t qHash(WyrleAppAccessMode mode, size_t seed)
{
    return qHash(json::rawValue(mode), seed);
}

} // namespace quorell
