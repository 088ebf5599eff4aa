#include "ui/assets/AssetAppExportRow.h"

#include "ui/assets/AssetDetailListRow.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "viewmodels/assets/AssetSentToTexts.h"

#include <QtCore/QDateTime>
#include <QtGui/QDesktopServices>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// The copy's lines, read as one element. The row's layout sizes its aligned
// column by the size hint, so the hint is as tall as the lines wrapped at the
// width they were given: a narrow row grows rather than cut them.
class AssetAppExportSummary final : public QWidget
{
public:
    using QWidget::QWidget;

    QSize sizeHint() const override
    {
        const QSize natural = QWidget::sizeHint();
        if (width() <= 0 || !hasHeightForWidth())
            return natural;
        return {natural.width(), std::max(natural.height(), heightForWidth(width()))};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (event->oldSize().width() != width())
            updateGeometry();
    }
};

} // namespace

AssetAppExportRow::AssetAppExportRow(const AssetAppExport &appExport, const State &state, const QDateTime &now,
    std::function<void()> onSendCurrentVersion, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("asset-sent-to-") + appExport.id);
    const AssetDetailListRowColumns columns = layAssetDetailListRow(*this);

    auto *summary = new AssetAppExportSummary(this);
    auto *summaryLines = new QVBoxLayout(summary);
    summaryLines->setContentsMargins(0, 0, 0, 0);
    summaryLines->setSpacing(2);
    const QString app = assetsentto::appName(appExport.app);
    const QString made = assetsentto::madeLine(appExport, now);
    const QString status = appExport.statusLabel();
    summaryLines->addWidget(assetDetailListRowLine(app, appBody(this), StoneColor::text, summary));
    summaryLines->addWidget(assetDetailListRowLine(made, appFootnote(this), StoneColor::textTertiary, summary));
    QFont statusFont = appFootnote(this);
    if (assetsentto::stressesStatus(appExport))
        statusFont.setWeight(QFont::DemiBold);
    QLabel *statusLine = assetDetailListRowLine(status, statusFont, StoneColor::textTertiary, summary);
    statusLine->setObjectName(QStringLiteral("asset-sent-to-status-") + appExport.id);
    summaryLines->addWidget(statusLine);
    summary->setAccessibleName(QStringList{app, made, status}.join(QStringLiteral(", ")));
    columns.lines->addWidget(summary);

    PlainTextButton *open = assetDetailListRowButton(assetsentto::openTitle(appExport),
        QStringLiteral("asset-sent-to-open-") + appExport.id, StoneColor::accent, this);
    // Others stored the address: only a web page is opened.
    const std::optional<QUrl> url = assetsentto::openableURL(appExport);
    open->setEnabled(url.has_value());
    if (url)
        connect(open, &QAbstractButton::clicked, this, [url = *url] { QDesktopServices::openUrl(url); });
    columns.controls->addWidget(open, 0, Qt::AlignRight);
    m_open = open;

    if (assetsentto::offersSendCurrentVersion(appExport, state.primaryActions)) {
        PlainTextButton *button = assetDetailListRowButton(QStringLiteral("Send Current Version\u2026"),
            QStringLiteral("asset-sent-to-resend-") + appExport.id, StoneColor::accent, this);
        button->setEnabled(!state.isBusy);
        connect(button, &QAbstractButton::clicked, this, std::move(onSendCurrentVersion));
        columns.controls->addWidget(button, 0, Qt::AlignRight);
        m_sendCurrentVersion = button;
    }
}

} // namespace quorell
