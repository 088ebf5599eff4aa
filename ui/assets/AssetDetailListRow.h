#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QFont;
class QLabel;
class QVBoxLayout;

namespace quorell {

class PlainTextButton;

// The one shape of the asset detail's list rows (files, links, app copies):
// a centred row, spacing 12, of a leading column of lines (spacing 2), a
// spacer of at least 12 and a trailing column of borderless controls.
struct AssetDetailListRowColumns
{
    QVBoxLayout *lines;
    QVBoxLayout *controls;
};
AssetDetailListRowColumns layAssetDetailListRow(QWidget &row);

// A wrapping plain-text line of a row.
QLabel *assetDetailListRowLine(const QString &text, const QFont &font, StoneColor ink, QWidget *parent);
// A borderless control of a row, named for assistive technology and tests by identifier.
PlainTextButton *assetDetailListRowButton(const QString &title, const QString &identifier, StoneColor ink,
    QWidget *parent);

// A row of that shape with plain lines: the primary one over secondary ones
// in the footnote face and tertiary colour.
class AssetDetailListRow final : public QWidget
{
    Q_OBJECT

public:
    AssetDetailListRow(const QString &primary, const QStringList &secondary, QWidget *parent);

    // Takes control over as a child, below the controls before it.
    void addTrailing(QWidget *control);

    QString primaryText() const;

private:
    QLabel *m_primary;
    QVBoxLayout *m_controls;
};

} // namespace quorell
