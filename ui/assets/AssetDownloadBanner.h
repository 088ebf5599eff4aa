#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorell {

class AssetFilePresenter;
struct AssetDownloadState;

// A running download: "Downloading" and the file's name on one line, a bar
// of the fraction received, the byte counts, and Cancel. Shown while a
// download is set, hidden otherwise. onCancel is the page's cancel of its
// file operation.
class AssetDownloadBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit AssetDownloadBanner(std::function<void()> onCancel, QWidget *parent = nullptr);
    // Following the presenter's download.
    AssetDownloadBanner(const AssetFilePresenter &presenter, std::function<void()> onCancel, QWidget *parent = nullptr);

    void setDownload(const std::optional<AssetDownloadState> &download);
    // Follows the presenter's download from now on, redrawn at every report.
    void follow(const AssetFilePresenter &presenter);

    // "1.2 MB of 3.4 MB", in the file count style.
    static QString countsText(const AssetDownloadState &download);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDownload(const AssetDownloadState &download);
    void elideTitle();

    std::function<void()> m_onCancel;
    QString m_title;
    QLabel *m_titleLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_counts = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace quorell
