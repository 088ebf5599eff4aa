#pragma once

#include "models/workspace/IconTint.h"
#include "ui/design/StonePalette.h"

namespace quorell {

// A tint's disc colour and the colour of the symbol on it, each following
// the appearance.
struct IconTintColors
{
    DynamicColor fill;
    DynamicColor ink;
};

// Built once per tint for the process.
const IconTintColors &iconTintColors(IconTint tint);

} // namespace quorell
