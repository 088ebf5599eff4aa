/*
 * Builds the JSON object of a share manifest, with each file nested as an object of its own, and
 * flattens it to compact bytes; empty texts and zero sizes are written too.
 */
#include "models/assets/ExternalShareManifest.h"

#include "base/json/Writer.h"

#include <QtCore/QJsonDocument>

namespace quorell {

QJsonObject ExternalShareManifest::File::toJson() const
{
    json::Writer w;
    w.always("name", name);
    w.always("mime", mime);
    w.always("size", size);
    return w.object();
}

QJsonObject ExternalShareManifest::toJson() const
{
    json::Writer w;
    w.always("v", v);
    w.always("title", title);
    w.always("files", files);
    return w.object();
}

QByteArray ExternalShareManifest::toJsonData() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

} // namespace quorell
