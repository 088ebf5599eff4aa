#pragma once

#include <QtWidgets/QLabel>

namespace quorell {

// The small upper-case heading of a group of an asset's facts or controls;
// a heading to assistive technology.
class AssetSectionLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit AssetSectionLabel(const QString &text, QWidget *parent = nullptr);
};

} // namespace quorell
