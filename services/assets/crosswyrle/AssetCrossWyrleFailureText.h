#pragma once

#include <QtCore/QString>

#include <exception>

namespace quorell {

// What a failed step of a cross-wyrle copy tells the person, and whether the
// failure says that an unfinished earlier send of the asset to the same
// destination used other instructions.
struct AssetCrossWyrleFailureText
{
    QString text{};
    bool earlierSendConflicts = false;

    static AssetCrossWyrleFailureText of(const std::exception_ptr &error);
};

// A 400, 404 or 409 answer: the backend refused the send for good.
bool isDefinitiveCrossWyrleRejection(const std::exception_ptr &error);

} // namespace quorell
