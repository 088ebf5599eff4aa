#pragma once

#include <QtWidgets/QFrame>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorell {

class AssetFilePresenter;
struct AssetDownloadState;

// The running download of the presenter with its progress and Cancel: shown
// while the presenter's download is set, hidden otherwise, redrawn at every
// report. onCancel is the page's cancel of its file operation.
class AssetDownloadBanner final : public QFrame
{
    Q_OBJECT

public:
    AssetDownloadBanner(AssetFilePresenter &presenter, std::function<void()> onCancel, QWidget *parent = nullptr);

private:
    void follow();
    void show(const AssetDownloadState &download);

    AssetFilePresenter &m_presenter;
    std::function<void()> m_onCancel;
    QProgressBar *m_progress = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_counts = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace quorell
