#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

struct Asset;
struct AssetCardViews;

// The asset a sheet acts on, as its first row: the thumbnail at 40 × 40,
// then the title over a caption line, 12 apart. Read by assistive technology
// as one element, "title, caption". Outside texts are plain.
class AssetSheetSourceRow final : public QWidget
{
    Q_OBJECT

public:
    AssetSheetSourceRow(const Asset &asset, const QString &caption, const AssetCardViews &views,
        QWidget *parent = nullptr);

    void setCaption(const QString &caption);

private:
    QLabel *m_title;
    QLabel *m_caption;
};

} // namespace quorell
