/*
 * Builds request ids by joining user, asset and, where there is one, mode or destination with
 * colons. Share and deck export requests for the same user and asset have equal ids, so an id
 * alone doesn't tell the kinds apart.
 */
#include "viewmodels/assets/AssetSheetRequests.h"

namespace quorell {

QString AssetProposeSheetRequest::id() const
{
    return asset.id;
}

QString AssetHandoffSheetRequest::id() const
{
    return firebaseUserID + u':' + asset.id + u':' + json::rawValue(mode);
}

QString AssetShareSheetRequest::id() const
{
    return firebaseUserID + u':' + asset.id;
}

QString AssetAppSendSheetRequest::id() const
{
    return firebaseUserID + u':' + asset.id + u':' + json::rawValue(destination);
}

QString AssetDeckExportRequest::id() const
{
    return firebaseUserID + u':' + asset.id;
}

} // namespace quorell
