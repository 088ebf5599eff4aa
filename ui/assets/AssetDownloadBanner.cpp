/*
 * Shows the progress of one download and hides when there is none. follow reads the presenter's
 * present state at once and then each reported change, and both go through setDownload. The whole
 * title is kept in m_title, while the label holds a shortened copy that is remade whenever the
 * label is resized. Cancel only calls the owner's callback; the banner stays up until setDownload
 * gets an empty value.
 */
#include "ui/assets/AssetDownloadBanner.h"

#include "base/text/ByteCountFormatter.h"
#include "ui/design/Panel.h"
#include "ui/design/SecondaryButton.h"
#include "viewmodels/assets/AssetFilePresenter.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

namespace quorell {

namespace {

constexpr int downloadBannerPadding = 16;
constexpr int downloadBannerSpacing = 12;
constexpr qreal downloadBannerCornerRadius = 12;
constexpr int downloadBannerSteps = 1000;

// Made on the first call and then shared by all banners.
const text::ByteCountFormatter &downloadBannerFormatter()
{
    static const text::ByteCountFormatter formatter;
    return formatter;
}

} // namespace

AssetDownloadBanner::AssetDownloadBanner(std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("AssetDownloadBanner"));

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(downloadBannerSpacing);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_titleLabel = new QLabel(content);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setMinimumWidth(260);
    // The layout ignores the text's own width. Otherwise each shortened title would change the
    // size hint, and with it the very width the title is cut to. The minimum of 260 still holds.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label gets its width from the layout, so its own resize is watched rather than the
    // banner's.
    m_titleLabel->installEventFilter(this);
    m_progress = new QProgressBar(content);
    m_progress->setObjectName(QStringLiteral("asset-download-progress"));
    m_progress->setRange(0, downloadBannerSteps);
    m_progress->setTextVisible(false);
    m_counts = new QLabel(content);
    m_counts->setTextFormat(Qt::PlainText);
    m_counts->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_titleLabel);
    column->addWidget(m_progress);
    column->addWidget(m_counts);
    row->addLayout(column, 1);

    m_cancel = new SecondaryButton(QStringLiteral("Cancel"), 6, content);
    m_cancel->setObjectName(QStringLiteral("asset-download-cancel"));
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a banner made without a callback ignores the
        // press.
        if (m_onCancel)
            m_onCancel();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(downloadBannerPadding, downloadBannerPadding, downloadBannerPadding,
        downloadBannerPadding);
    outer->addWidget(new Panel(content, downloadBannerPadding, downloadBannerCornerRadius, this));

    // Hidden until a download is set; in the constructor that follows a presenter, follow can show
    // it again straight away.
    hide();
}

AssetDownloadBanner::AssetDownloadBanner(const AssetFilePresenter &presenter, std::function<void()> onCancel,
    QWidget *parent)
    : AssetDownloadBanner(std::move(onCancel), parent)
{
    // The delegated constructor has already made the labels and the bar, which follow may fill at
    // once.
    follow(presenter);
}

void AssetDownloadBanner::follow(const AssetFilePresenter &presenter)
{
    // Capturing the presenter by reference works because the lambda runs only on the presenter's
    // own signal, and the connection ends when either side is destroyed.
    connect(&presenter, &AssetFilePresenter::changed, this, [this, &presenter](AssetFilePresenter::Field field) {
        if (field == AssetFilePresenter::Field::download)
            setDownload(presenter.download());
    });
    setDownload(presenter.download());
}

QString AssetDownloadBanner::countsText(const AssetDownloadState &download)
{
    const text::ByteCountFormatter &formatter = downloadBannerFormatter();
    return formatter.text(download.received) + QStringLiteral(" of ") + formatter.text(download.total);
}

void AssetDownloadBanner::setDownload(const std::optional<AssetDownloadState> &download)
{
    if (!download) {
        hide();
        return;
    }
    // Filled before it is shown, so the texts of an earlier download do not appear first.
    showDownload(*download);
    show();
}

void AssetDownloadBanner::showDownload(const AssetDownloadState &download)
{
    m_title = QStringLiteral("Downloading ") + download.fileName;
    elideTitle();
    // QProgressBar counts in whole numbers, so the fraction is scaled: 0.3527 gives 352.7, rounded
    // to 353 of 1000. A value outside the range is ignored by the bar, so the fraction has to lie
    // between 0 and 1.
    m_progress->setValue(qRound(download.fraction() * downloadBannerSteps));
    m_progress->setAccessibleName(m_title);
    const QString counts = countsText(download);
    m_progress->setAccessibleDescription(counts);
    m_counts->setText(counts);
    m_cancel->setAccessibleName(QStringLiteral("Cancel downloading ") + download.fileName);
}

bool AssetDownloadBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleLabel && event->type() == QEvent::Resize)
        elideTitle();
    // The resize is only observed: the base class's result is returned, so the label still handles
    // the event.
    return QWidget::eventFilter(watched, event);
}

// One line whatever the name's length; the bar's accessible name keeps it whole.
void AssetDownloadBanner::elideTitle()
{
    // Cutting in the middle keeps the start of the title and the file's extension. The width never
    // counts as less than the minimum: a label 100 wide is still cut for 260.
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideMiddle,
        std::max(m_titleLabel->width(), m_titleLabel->minimumWidth())));
}

} // namespace quorell
