#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

struct AssetDetailContext;

// The top of the sectioned form: the asset's preview (a button that opens
// its preview file while one is loaded and the asset is readable), its title
// and its summary line.
class AssetDetailHeader final : public QWidget
{
    Q_OBJECT

public:
    AssetDetailHeader(const AssetDetailContext &context, QWidget *parent = nullptr);
};

} // namespace quorell
