#pragma once

#include "ui/markdown/MarkdownTableLayout.h"

#include <QtWidgets/QWidget>

namespace quorell {

// A markdown table: fixed-width columns, a tinted header, striped rows,
// dividers and row lines inside a rounded border; a table wider than the
// message scrolls sideways on its own. Draws from the layout alone.
class MarkdownTableView final : public QWidget
{
    Q_OBJECT

public:
    MarkdownTableView(QList<QString> header, QList<QList<QString>> rows, MarkdownTableLayout layout,
                      QWidget *parent = nullptr);

    const QList<QString> &header() const { return m_header; }
    const QList<QList<QString>> &rows() const { return m_rows; }
    const MarkdownTableLayout &layout() const { return m_layout; }

private:
    QList<QString> m_header;
    QList<QList<QString>> m_rows;
    MarkdownTableLayout m_layout;
};

} // namespace quorell
