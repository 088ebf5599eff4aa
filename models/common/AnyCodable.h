#pragma once

#include "models/common/AnyJSONValue.h"

namespace quorell {

// A JSON value of any shape inside chat and turn records (message metadata,
// tool details, event payloads). There is no null: a JSON null reads as the
// empty text, at any depth.
using AnyCodable = AnyJSON<JSONNullReading::emptyText>;

} // namespace quorell
