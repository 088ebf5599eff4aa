#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

struct AssetCardViews;
struct ImplementationBrief;

// A structured brief drawn as a document: a wide column with the summary,
// the source assets, the component tree and the numbered acceptance
// criteria, and a side column 300 pixels wide with the target, the design
// tokens and the notes. Each block shows only when the brief fills it;
// nothing in it can be pressed.
class AssetBriefContentView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideColumnWidth = 300;

    // views makes the source assets' tiles, each its type's placeholder.
    AssetBriefContentView(const ImplementationBrief &brief, const AssetCardViews &views, QWidget *parent);
};

} // namespace quorell
