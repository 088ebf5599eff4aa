#include "ui/assets/AssetDetailHeader.h"

#include "ui/assets/AssetDetailContext.h"
#include "ui/design/FocusRingOverlay.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A button that is only its content (the tile): no face of its own, a focus
// ring over the tile while it has the keyboard focus.
class AssetDetailPreviewButton final : public QAbstractButton
{
public:
    explicit AssetDetailPreviewButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        new FocusRingOverlay(*this, 6);
    }

    // As wide as the header allows: the tile fills the width it is given.
    QSize sizeHint() const override
    {
        const int width = maximumWidth();
        return {width, hasHeightForWidth() ? heightForWidth(width) : QAbstractButton::sizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

AssetDetailHeader::AssetDetailHeader(const AssetDetailContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_preview(new AssetDetailPreviewButton(this))
    , m_previewLayout(new QVBoxLayout(m_preview))
    , m_title(timelineRowLabel(appSubheadlineMedium(this), StoneColor::text, this))
    , m_subtitle(timelineRowLabel(appFootnote(this), StoneColor::textTertiary, this))
{
    setObjectName(QStringLiteral("asset-detail-header"));
    m_preview->setObjectName(QStringLiteral("asset-detail-preview"));
    m_preview->setMaximumWidth(maximumPreviewWidth);
    m_preview->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_previewLayout->setContentsMargins(0, 0, 0, 0);
    m_title->setObjectName(QStringLiteral("asset-detail-title"));
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_subtitle->setObjectName(QStringLiteral("asset-detail-subtitle"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);

    connect(m_preview, &QAbstractButton::clicked, this, [this] {
        const AssetDetailInputs &inputs = m_context.inputs();
        const std::optional<AssetFile> file = AssetFile::preferredPreview(m_context.detail.visibleFiles());
        if (file && inputs.onOpenFile && inputs.availability.isReadable())
            inputs.onOpenFile(*file);
    });
    connect(&context.pane, &AssetDetailPaneModel::changed, this, [this](AssetDetailPaneModel::Field field) {
        if (field == AssetDetailPaneModel::Field::inputs)
            refresh();
    });
    connect(&context.detail, &AssetDetailViewModel::changed, this, [this](AssetDetailViewModel::Field field) {
        if (field == AssetDetailViewModel::Field::files)
            refresh();
    });
    refresh();
}

void AssetDetailHeader::refresh()
{
    const AssetDetailInputs &inputs = m_context.inputs();
    const TileInputs tile{inputs.asset.type, !inputs.availability.isReadable(), inputs.asset};
    if (tile != m_tileInputs) {
        delete m_tile;
        m_tile = m_context.views.thumbnail(tile.type, tile.isLocked, std::nullopt, std::nullopt, tile.asset, m_preview);
        // Clicks reach the button around it.
        m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_previewLayout->addWidget(m_tile);
        m_tileInputs = tile;
    }
    const std::optional<AssetFile> file = AssetFile::preferredPreview(m_context.detail.visibleFiles());
    const bool opens = file && inputs.onOpenFile && inputs.availability.isReadable();
    m_preview->setEnabled(opens);
    m_preview->setFocusPolicy(opens ? Qt::StrongFocus : Qt::NoFocus);
    m_preview->setCursor(opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // One that opens nothing is still the asset's picture to a screen reader.
    m_preview->setAccessibleName(opens ? QStringLiteral("Preview ") + file->fileName
                                       : QStringLiteral("Thumbnail of ") + inputs.asset.title);
    m_title->setText(inputs.asset.title);
    m_subtitle->setText(m_context.pane.headerSubtitle());
}

} // namespace quorell
