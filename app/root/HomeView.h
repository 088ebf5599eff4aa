#pragma once

#include "viewmodels/shell/HomeController.h"

#include <QtWidgets/QWidget>

namespace quorell {

// The main content of one signed-in session. It makes and owns the
// session's HomeController, so the navigator, the layout hand-off and every
// load start fresh with each session and end with it, and starts it once
// made. The desktop shell and the narrow layout that will show it are not
// built yet; until then the view itself is empty. Main thread only.
class HomeView final : public QWidget
{
    Q_OBJECT

public:
    explicit HomeView(HomeController::Dependencies dependencies, QWidget *parent = nullptr);
    ~HomeView() override;

    HomeController &controller() const { return *m_controller; }

private:
    HomeController *m_controller;
};

} // namespace quorell
