#pragma once

#include "viewmodels/threadsearch/ThreadSearchModel.h"

namespace quorell {

class APIClient;

// The backend search of ThreadSearchModel: POST "/threads/search" with the
// text as typed, the wyrle and the archived flag, through client (which must
// outlive the search). Without a wyrle it answers no hits at once, sending
// nothing. Failures pass through unchanged.
ThreadSearchModel::SearchOperation liveThreadSearch(APIClient &client);

} // namespace quorell
