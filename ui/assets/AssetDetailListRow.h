#pragma once

#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;

namespace quorell {

// The one shape of the detail pane's list rows (files, links, app copies): a
// primary line over secondary lines in the footnote face and tertiary
// colour, at least 12 pixels of room, then the row's trailing controls.
class AssetDetailListRow final : public QWidget
{
    Q_OBJECT

public:
    AssetDetailListRow(const QString &primary, const QStringList &secondary, QWidget *parent);

    // Takes control over as a child, after the controls before it.
    void addTrailing(QWidget *control);

    QString primaryText() const;

private:
    QLabel *m_primary;
    QHBoxLayout *m_layout;
};

} // namespace quorell
