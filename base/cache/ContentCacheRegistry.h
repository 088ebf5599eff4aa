#pragma once

#include <functional>
#include <vector>

namespace quorell {

// The display caches (generated images, attachment thumbnails, link
// previews) hold the signed-in account's content. The root that owns them
// makes one registry with how to empty each; the sign-out reset empties them
// all, so the next account never sees the previous one's bytes. Main thread
// only.
class ContentCacheRegistry final
{
public:
    explicit ContentCacheRegistry(std::vector<std::function<void()>> clearers);

    void clearAll() const;

private:
    std::vector<std::function<void()>> m_clearers;
};

} // namespace quorell
