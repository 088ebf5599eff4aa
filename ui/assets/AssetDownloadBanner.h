#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorell {

class AssetFilePresenter;
struct AssetDownloadState;

// The presenter's running download: "Downloading" and the file's name on one
// line, a bar of the fraction received, the byte counts, and Cancel. Shown
// while the presenter's download is set, hidden otherwise, redrawn at every
// report. onCancel is the page's cancel of its file operation.
class AssetDownloadBanner final : public QWidget
{
    Q_OBJECT

public:
    AssetDownloadBanner(AssetFilePresenter &presenter, std::function<void()> onCancel, QWidget *parent = nullptr);

    // "1.2 MB of 3.4 MB", in the file count style.
    static QString countsText(const AssetDownloadState &download);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void showDownload(const AssetDownloadState &download);
    void elideTitle();

    AssetFilePresenter &m_presenter;
    std::function<void()> m_onCancel;
    QString m_title;
    QLabel *m_titleLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_counts = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace quorell
