#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

struct AssetDetailContext;

// The full pane of an implementation brief, read like a document: its
// header with the action bar, the files, links and app copies, and the
// brief itself once the pane has read it. Follows the pane and its model.
class AssetBriefPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumColumnWidth = 900;

    AssetBriefPage(const AssetDetailContext &context, QWidget *parent = nullptr);
};

} // namespace quorell
