#pragma once

#include "models/assets/Asset.h"
#include "viewmodels/assets/AssetThumbnailImage.h"
#include "viewmodels/assets/AssetThumbnailLook.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class AssetThumbnailStore;

// The small picture of one asset: its preview from the thumbnail store once
// drawn, else a placeholder with the type's symbol or code, or a lock when
// the content cannot be opened here. With a width and a height it is that
// size; otherwise it fills its width at 4:3. The preview loads while shown
// and again for a new load key; a result for an old key is dropped.
// Hidden from assistive technology: the row around it speaks for it.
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
    QString loadKey() const;
    // What it draws now, and the symbol's size.
    AssetThumbnailLook::Content content() const;
    qreal symbolSize() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startLoad();
    // The placeholder's fill: the whole fixed frame, else the largest 4:3
    // rectangle centred in the widget.
    QRectF fillRect() const;
    void paintContent(QPainter &painter, const QRectF &fill) const;

    AssetThumbnailImage m_image;
    Inputs m_inputs;
};

} // namespace quorell
