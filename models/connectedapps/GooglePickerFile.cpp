#include "models/connectedapps/GooglePickerFile.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

GooglePickerFile GooglePickerFile::fromJson(const json::Reader &r)
{
    return GooglePickerFile{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .mimeType = r.required<QString>("mimeType"),
        .url = r.optional<QString>("url"),
    };
}

QJsonObject GooglePickerFile::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.always("mimeType", mimeType);
    w.whenPresent("url", url);
    return w.object();
}

} // namespace quorell
