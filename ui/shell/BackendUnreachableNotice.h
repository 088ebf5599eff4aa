#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class BackendReachability;

// The window's one notice, above every screen, that the backend does not
// answer: said once for the whole app, rather than by each screen's load,
// and gone by itself once a request reaches the backend again. Hidden while
// it answers.
class BackendUnreachableNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit BackendUnreachableNotice(BackendReachability &reachability, QWidget *parent = nullptr);

private:
    void follow();

    BackendReachability &m_reachability;
};

} // namespace quorell
