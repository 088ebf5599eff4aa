#pragma once

#include "models/assets/Asset.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class AssetThumbnailStore;

// The small picture of one asset: its preview from the thumbnail store once
// drawn, else a placeholder with the type's symbol or code, or a lock when
// the content cannot be opened here. With a width and a height it is that
// size; otherwise it fills its width at 4:3. The preview loads while shown
// and again for a new load key; a result for an old key is dropped.
class AssetThumbnail final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        AssetType type{};
        bool isLocked{false};
        std::optional<qreal> width{};
        std::optional<qreal> height{};
        std::optional<Asset> asset{};
    };

    AssetThumbnail(AssetThumbnailStore &store, Inputs inputs, QWidget *parent = nullptr);
    ~AssetThumbnail() override;

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AssetThumbnailStore &m_store;
    Inputs m_inputs;
};

} // namespace quorell
