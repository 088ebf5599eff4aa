#pragma once

#include <functional>

namespace quorell {

// The process-wide display caches (generated images, attachment thumbnails,
// link previews) hold the signed-in account's content. Each registers how to
// empty itself when it is first created; the sign-out reset empties them all,
// so the next account never sees the previous one's bytes. Main thread only.
namespace ContentCacheRegistry {

void add(std::function<void()> clear);
void clearAll();

} // namespace ContentCacheRegistry

} // namespace quorell
