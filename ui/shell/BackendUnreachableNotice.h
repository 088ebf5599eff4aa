#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// The window's one notice, above every screen, that the backend does not
// answer: said once for the whole app, rather than by each screen's load,
// and gone by itself once a request reaches the backend again. Hidden while
// it answers.
class BackendUnreachableNotice final : public QWidget
{
    Q_OBJECT

public:
    struct Reachability
    {
        // Whether the last request reached the backend.
        std::function<bool()> isReachable;
        // Runs onChange at every change of isReachable while context lives.
        std::function<void(const QObject *context, std::function<void()> onChange)> observe;
    };

    explicit BackendUnreachableNotice(Reachability reachability, QWidget *parent = nullptr);

private:
    void follow();

    Reachability m_reachability;
};

} // namespace quorell
