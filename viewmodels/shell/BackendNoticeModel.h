#pragma once

#include <QtCore/QObject>

namespace quorell {

class BackendReachability;

// What the window's notice that the backend does not answer reads: shown
// while the last request found the backend away. Main thread only.
class BackendNoticeModel final : public QObject
{
    Q_OBJECT

public:
    explicit BackendNoticeModel(BackendReachability &reachability);

    bool isShown() const;

Q_SIGNALS:
    void changed();

private:
    BackendReachability &m_reachability;
};

} // namespace quorell
