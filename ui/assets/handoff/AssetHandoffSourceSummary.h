#pragma once

#include <QtWidgets/QWidget>

class QBoxLayout;
class QLabel;

namespace quorell {

struct Asset;
struct AssetCardViews;
struct AssetHandoffSheetPresentation;
class AssetHandoffLabelRow;

// The card of the asset being handed off, at the top of every hand-off
// form: its thumbnail, title and type, and its review state. One row with
// the review state at the trailing end; stacked when compact (a narrow
// layout or an accessibility text size). To assistive technology it is one
// element, "asset-handoff-source", read as the presentation's sentence.
class AssetHandoffSourceSummary final : public QWidget
{
    Q_OBJECT

public:
    AssetHandoffSourceSummary(const Asset &asset, const AssetHandoffSheetPresentation &presentation,
        const AssetCardViews &views, QWidget *parent = nullptr);

    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

private:
    QBoxLayout *m_layout;
    QWidget *m_identity;
    AssetHandoffLabelRow *m_review;
    bool m_compact = false;
};

} // namespace quorell
