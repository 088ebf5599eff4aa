#pragma once

#include <QtCore/QObject>

class QSocketNotifier;

namespace quorell::fake {

// Quits the application's event loop on SIGINT or SIGTERM. The signal
// handler only writes to a pipe; the quit runs on the event loop.
class QuitOnSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

private:
    void onSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quorell::fake
