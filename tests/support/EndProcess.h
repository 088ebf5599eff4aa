#pragma once

#include <QtCore/QProcess>

namespace quorell::test {

// Ends a child process of a test: asked first, killed if it will not go,
// and waited for either way.
inline void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

} // namespace quorell::test
