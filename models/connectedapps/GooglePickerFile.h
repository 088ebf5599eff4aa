#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One Google Drive file chosen in the picker. Identified by `id`. Its
// "mimeType" key is camel case, unlike the backend's other keys.
struct GooglePickerFile
{
    QString id{};
    QString name{};
    QString mimeType{};
    std::optional<QString> url{};

    static auto jsonFields(); // GooglePickerFileFields.h
    static GooglePickerFile fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const GooglePickerFile &) const = default;
};

} // namespace quorell
