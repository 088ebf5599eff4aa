#pragma once

class QThreadPool;

namespace quorell {

// At most this many pictures are decoded or encoded at once.
inline constexpr int kImageDecodingThreads = 2;

// The workers every thumbnail and preview picture is decoded and encoded on,
// apart from the shared pool (runInBackground's second argument): a screen
// full of pictures then holds at most kImageDecodingThreads decodes' worth of
// pixels at a time (each up to the allocation limit of decodeBoundedImage),
// and never every worker the rest of the app's background work needs. Made
// on first use, on any thread.
QThreadPool &imageDecodingPool();

} // namespace quorell
