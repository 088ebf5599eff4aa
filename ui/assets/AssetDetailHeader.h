#pragma once

#include "models/assets/Asset.h"

#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace quorell {

struct AssetDetailContext;

// The top of the sectioned form: the asset's preview (a button that opens
// its preview file once the files are loaded, while the asset is readable
// and the owner opens files), its title and its summary line, stacked 8
// apart. Follows the pane's inputs and the loaded files.
class AssetDetailHeader final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumPreviewWidth = 360;

    AssetDetailHeader(const AssetDetailContext &context, QWidget *parent = nullptr);

    QAbstractButton *preview() const { return m_preview; }

private:
    // What the tile is made from; a new one is made when it changes.
    struct TileInputs
    {
        AssetType type;
        bool isLocked = false;
        Asset asset;
        bool operator==(const TileInputs &) const = default;
    };

    void refresh();

    const AssetDetailContext &m_context;
    QAbstractButton *m_preview;
    QVBoxLayout *m_previewLayout;
    QWidget *m_tile = nullptr;
    std::optional<TileInputs> m_tileInputs;
    QLabel *m_title;
    QLabel *m_subtitle;
};

} // namespace quorell
