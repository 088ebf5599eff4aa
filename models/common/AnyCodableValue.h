#pragma once

#include "models/common/AnyJSONValue.h"

namespace quorell {

// A JSON value of any shape inside a tool call's arguments and result, and in
// the parameters of tool plan steps: the rules of AnyJSONValue, null kept.
using AnyCodableValue = AnyJSONValue;

} // namespace quorell
