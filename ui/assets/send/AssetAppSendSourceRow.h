#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

struct Asset;
struct AssetCardViews;

// The asset being sent, first in the send-to-app sheet: its thumbnail at 40
// by 40, its title as stored and its type, approved. Assistive technology
// reads it as one element, "asset-app-send-source".
class AssetAppSendSourceRow final : public QWidget
{
    Q_OBJECT

public:
    AssetAppSendSourceRow(const Asset &asset, const AssetCardViews &views, QWidget *parent = nullptr);
};

} // namespace quorell
