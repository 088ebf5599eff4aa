#include "models/tasks/ExecutionSpec.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

ToolPlanStep ToolPlanStep::fromJson(const json::Reader &r)
{
    return ToolPlanStep{
        .tool = r.required<QString>("tool"),
        .parameters = r.optional<QMap<QString, AnyCodableValue>>("parameters"),
        .note = r.optional<QString>("note"),
    };
}

QJsonObject ToolPlanStep::toJson() const
{
    json::Writer w;
    w.always("tool", tool);
    w.whenPresent("parameters", parameters);
    w.whenPresent("note", note);
    return w.object();
}

QString ToolPlanStep::id() const
{
    // The tool's own "\" and "-" are escaped, so the first bare "-" ends it;
    // a present note follows a "+", an absent one leaves the id ending there.
    QString escapedTool = tool;
    escapedTool.replace(u'\\', QStringLiteral("\\\\")).replace(u'-', QStringLiteral("\\-"));
    return escapedTool + u'-' + (note ? u'+' + *note : QString());
}

size_t qHash(const ToolPlanStep &step, size_t seed)
{
    return hashing::hashFields(seed, step.tool, step.parameters, step.note);
}

ExecutionSpecDTO ExecutionSpecDTO::fromJson(const json::Reader &r)
{
    return ExecutionSpecDTO{
        .objective = r.required<QString>("objective"),
        .toolPlan = r.required<QList<ToolPlanStep>>("tool_plan"),
        .dynamicParams = r.required<QStringList>("dynamic_params"),
        .supportingContext = r.optional<QString>("supporting_context"),
    };
}

QJsonObject ExecutionSpecDTO::toJson() const
{
    json::Writer w;
    w.always("objective", objective);
    w.always("tool_plan", toolPlan);
    w.always("dynamic_params", dynamicParams);
    w.whenPresent("supporting_context", supportingContext);
    return w.object();
}

size_t qHash(const ExecutionSpecDTO &spec, size_t seed)
{
    return hashing::hashFields(seed, spec.objective, spec.toolPlan, spec.dynamicParams, spec.supportingContext);
}

QJsonObject SetExecutionSpecRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("objective", objective);
    w.whenPresent("supporting_context", supportingContext);
    w.whenPresent("prompt", prompt);
    w.whenPresent("ttl_days", ttlDays);
    return w.object();
}

} // namespace quorell
