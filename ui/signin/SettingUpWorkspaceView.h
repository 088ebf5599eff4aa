#pragma once

#include "viewmodels/signin/SettingUpWorkspaceModel.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace quorell {

// The full-window wait while the workspace of a signed-in person is set up:
// the app icon and "Setting up your workspace" with a progress indicator;
// after a failed or stalled attempt, why, with "Try Again" and "Sign Out".
// Its attempt starts the first time it is on screen. The root keeps it
// while the route does, handing a new `failed` to setFailed.
class SettingUpWorkspaceView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumColumnWidth = 480;

    SettingUpWorkspaceView(SettingUpWorkspaceModel::Dependencies dependencies, bool failed, QWidget *parent = nullptr);

    void setFailed(bool failed);
    SettingUpWorkspaceModel &model() const { return *m_model; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showState();

    SettingUpWorkspaceModel *m_model;
    QWidget *m_column;
    QLabel *m_title;
    QWidget *m_progress;
    QLabel *m_explanation;
    QWidget *m_buttons;
    QPushButton *m_tryAgain;
};

} // namespace quorell
