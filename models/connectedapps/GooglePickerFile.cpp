/*
 * Reads and writes a picked Drive file through the one list in jsonFields(), so both directions
 * share their keys.
 */
#include "models/connectedapps/GooglePickerFile.h"

#include "base/json/DescribedRecord.h"
#include "models/connectedapps/GooglePickerFileFields.h"

namespace quorell {

GooglePickerFile GooglePickerFile::fromJson(const json::Reader &r)
{
    return json::readFields<GooglePickerFile>(r);
}
QJsonObject GooglePickerFile::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
