/*
 * Turns the reachability object's state into a flag for the window's notice and forwards its
 * change signal, so the view knows when to read the flag again.
 */
#include "viewmodels/shell/BackendNoticeModel.h"

#include "api/client/BackendReachability.h"

namespace quorell {

BackendNoticeModel::BackendNoticeModel(BackendReachability &reachability)
    : m_reachability(reachability)
{
    connect(&m_reachability, &BackendReachability::changed, this, &BackendNoticeModel::changed);
}

bool BackendNoticeModel::isShown() const
{
    return !m_reachability.isReachable();
}

} // namespace quorell
