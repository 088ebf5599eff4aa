/*
 * Reads and writes the Slack answering records, both ways through the one jsonFields() list of
 * each record. Those functions return auto, so the include of SlackAnswersFields.h must stay:
 * their definitions have to be seen before use.
 */
#include "models/slack/SlackAnswers.h"

#include "base/json/DescribedRecord.h"
#include "models/slack/SlackAnswersFields.h"

namespace quorell {

SlackAnswers SlackAnswers::fromJson(const json::Reader &r)
{
    return json::readFields<SlackAnswers>(r);
}
QJsonObject SlackAnswers::toJson() const
{
    return json::writeFields(*this);
}

SlackAnswerAgent SlackAnswerAgent::fromJson(const json::Reader &r)
{
    return json::readFields<SlackAnswerAgent>(r);
}
QJsonObject SlackAnswerAgent::toJson() const
{
    return json::writeFields(*this);
}

SlackAnsweringWyrle SlackAnsweringWyrle::fromJson(const json::Reader &r)
{
    return json::readFields<SlackAnsweringWyrle>(r);
}

QJsonObject SlackAnsweringWyrle::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
