#pragma once

// The wire fields of the records of MemoryProposalAccessKey.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/memory/MemoryProposalAccessKey.h"

namespace quorell {

inline auto MemoryProposalAccessKey::jsonFields()
{
    return json::fields(json::optional("label", &MemoryProposalAccessKey::label));
}

} // namespace quorell
