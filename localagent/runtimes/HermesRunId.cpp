#include "localagent/runtimes/HermesRunId.h"

#include <algorithm>

namespace quorell::HermesRunId {

namespace {

constexpr qsizetype shortestRunId = 5;
constexpr qsizetype longestRunId = 128;

bool isRunIdCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

} // namespace

bool hasInvalidRunIdCharacter(QStringView text)
{
    return !std::all_of(text.begin(), text.end(), isRunIdCharacter);
}

bool isValidHermesRunId(QStringView text)
{
    // Only ASCII passes the character test, so units count characters here.
    return text.size() >= shortestRunId && text.size() <= longestRunId && text.startsWith(u"run_")
        && !hasInvalidRunIdCharacter(text);
}

} // namespace quorell::HermesRunId
