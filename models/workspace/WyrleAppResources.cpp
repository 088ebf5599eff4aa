/*
 * Converts the resource set of a bound app, and the records nested in it, to and from JSON. Each
 * pair of methods hands its own type to readFields and writeFields, which work from that type's
 * jsonFields(), so keys are changed in WyrleAppResourcesFields.h and not here. That header has to
 * be included, as jsonFields() has a deduced return type and cannot be used before its definition
 * is seen.
 */
#include "models/workspace/WyrleAppResources.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/WyrleAppResourcesFields.h"

namespace quorell {

WyrleAppResources::DriveFile WyrleAppResources::DriveFile::fromJson(const json::Reader &r)
{
    return json::readFields<DriveFile>(r);
}

QJsonObject WyrleAppResources::DriveFile::toJson() const
{
    return json::writeFields(*this);
}

WyrleAppResources::FigmaFolder WyrleAppResources::FigmaFolder::fromJson(const json::Reader &r)
{
    return json::readFields<FigmaFolder>(r);
}

QJsonObject WyrleAppResources::FigmaFolder::toJson() const
{
    return json::writeFields(*this);
}

WyrleAppResources::LinearTeam WyrleAppResources::LinearTeam::fromJson(const json::Reader &r)
{
    return json::readFields<LinearTeam>(r);
}

QJsonObject WyrleAppResources::LinearTeam::toJson() const
{
    return json::writeFields(*this);
}

WyrleAppResources::SlackChannel WyrleAppResources::SlackChannel::fromJson(const json::Reader &r)
{
    return json::readFields<SlackChannel>(r);
}

QJsonObject WyrleAppResources::SlackChannel::toJson() const
{
    return json::writeFields(*this);
}

WyrleAppResources::NotionPage WyrleAppResources::NotionPage::fromJson(const json::Reader &r)
{
    return json::readFields<NotionPage>(r);
}

QJsonObject WyrleAppResources::NotionPage::toJson() const
{
    return json::writeFields(*this);
}

WyrleAppResources::NotionTaskDatabase WyrleAppResources::NotionTaskDatabase::fromJson(const json::Reader &r)
{
    return json::readFields<NotionTaskDatabase>(r);
}

QJsonObject WyrleAppResources::NotionTaskDatabase::toJson() const
{
    // Without a due-date column the "due" key is left out; the other four are written.
    return json::writeFields(*this);
}

WyrleAppResources WyrleAppResources::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleAppResources>(r);
}
QJsonObject WyrleAppResources::toJson() const
{
    // Keeps absent and empty apart: absent pages write no key, while an empty list writes "pages":
    // [].
    return json::writeFields(*this);
}

} // namespace quorell
