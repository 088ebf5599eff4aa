#pragma once

// The wire fields of the records of GooglePickerFile.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/connectedapps/GooglePickerFile.h"

namespace quorell {

inline auto GooglePickerFile::jsonFields()
{
    return json::fields(json::required("id", &GooglePickerFile::id), json::required("name", &GooglePickerFile::name),
        json::required("mimeType", &GooglePickerFile::mimeType), json::optional("url", &GooglePickerFile::url));
}

} // namespace quorell
