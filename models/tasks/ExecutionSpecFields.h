#pragma once

// The wire fields of the records of ExecutionSpec.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/tasks/ExecutionSpec.h"

namespace quorell {

inline auto ToolPlanStep::jsonFields()
{
    return json::fields(json::required("tool", &ToolPlanStep::tool),
        json::optional("parameters", &ToolPlanStep::parameters), json::optional("note", &ToolPlanStep::note));
}

inline auto ExecutionSpecDTO::jsonFields()
{
    return json::fields(json::required("objective", &ExecutionSpecDTO::objective),
        json::required("tool_plan", &ExecutionSpecDTO::toolPlan),
        json::required("dynamic_params", &ExecutionSpecDTO::dynamicParams),
        json::optional("supporting_context", &ExecutionSpecDTO::supportingContext));
}

} // namespace quorell
