/*
 * Hands out one process-wide pool, built on the first call, whose thread limit is set in the
 * wrapper's constructor before a caller can queue work.
 */
#include "services/imaging/ImageDecodingPool.h"

#include <QtCore/QThreadPool>

namespace quorell {

namespace {

struct ImageDecodingThreads
{
    ImageDecodingThreads() { pool.setMaxThreadCount(kImageDecodingThreads); }

    QThreadPool pool;
};

} // namespace

QThreadPool &imageDecodingPool()
{
    static ImageDecodingThreads threads;
    return threads.pool;
}

} // namespace quorell
