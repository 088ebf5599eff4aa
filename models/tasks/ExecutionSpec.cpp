/*
 * Turns automation plans into JSON and back and gives them hashes. A plan and its steps go through
 * their jsonFields() lists, while the request that changes a plan is only ever written, so it
 * names its keys here.
 */
#include "models/tasks/ExecutionSpec.h"

#include "base/json/DescribedRecord.h"
#include "models/tasks/ExecutionSpecFields.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

ToolPlanStep ToolPlanStep::fromJson(const json::Reader &r)
{
    return json::readFields<ToolPlanStep>(r);
}
QJsonObject ToolPlanStep::toJson() const
{
    return json::writeFields(*this);
}

QString ToolPlanStep::id() const
{
    // The tool's own "\" and "-" are escaped, so the first bare "-" ends it;
    // a present note follows a "+", an absent one leaves the id ending there.
    QString escapedTool = tool;
    // Backslashes must be doubled first; the other order would double those just added before "-".
    // The tool "a-b" becomes "a\-b".
    escapedTool.replace(u'\\', QStringLiteral("\\\\")).replace(u'-', QStringLiteral("\\-"));
    // For the tool "a", no note gives "a-", an empty note "a-+" and the note "x" "a-+x".
    return escapedTool + u'-' + (note ? u'+' + *note : QString());
}

size_t qHash(const ToolPlanStep &step, size_t seed)
{
    return hashing::hashFields(seed, step.tool, step.parameters, step.note);
}

ExecutionSpecDTO ExecutionSpecDTO::fromJson(const json::Reader &r)
{
    return json::readFields<ExecutionSpecDTO>(r);
}
QJsonObject ExecutionSpecDTO::toJson() const
{
    return json::writeFields(*this);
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
