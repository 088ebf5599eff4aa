#pragma once

#include "ui/markdown/MarkdownTableLayout.h"

#include <QtWidgets/QWidget>

namespace quorell {

class MarkdownTableGrid;

// A markdown table: fixed-width columns, a tinted header, striped rows,
// dividers and row lines inside a rounded border, drawn with its cells by
// one grid; a table wider than the message scrolls sideways on its own.
class MarkdownTableView final : public QWidget
{
    Q_OBJECT

public:
    MarkdownTableView(QList<QString> header, QList<QList<QString>> rows, MarkdownTableLayout layout,
        QWidget *parent = nullptr);

    const QList<QString> &header() const { return m_header; }
    const QList<QList<QString>> &rows() const { return m_rows; }
    const MarkdownTableLayout &layout() const { return m_layout; }

    // The table as it grows while an answer streams: cells that kept their
    // text keep their laid-out text, new rows and columns are added.
    void setTable(QList<QString> header, QList<QList<QString>> rows, MarkdownTableLayout layout);

private:
    MarkdownTableGrid *m_grid = nullptr;
    QList<QString> m_header;
    QList<QList<QString>> m_rows;
    MarkdownTableLayout m_layout;
};

} // namespace quorell
