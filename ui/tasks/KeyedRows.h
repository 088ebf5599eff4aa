#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

// The rows of a section kept by key across redraws, so that a row under the
// pointer or in focus stays the same widget while its key stays listed.
template <typename Row>
class KeyedRows final
{
public:
    explicit KeyedRows(QBoxLayout &layout)
        : m_layout(layout)
    {
    }

    // The rows of keys, in that order, from index first of the layout on:
    // kept rows stay, new ones come from make(key), the others go.
    template <typename Make>
    QList<Row *> place(const QStringList &keys, int first, Make make)
    {
        QHash<QString, Row *> placed;
        QList<Row *> rows;
        for (const QString &key : keys) {
            Row *row = m_rows.take(key);
            if (!row)
                row = make(key);
            const int index = first + int(rows.size());
            if (m_layout.indexOf(row) != index) {
                m_layout.removeWidget(row);
                m_layout.insertWidget(index, row);
            }
            row->show();
            placed.insert(key, row);
            rows.append(row);
        }
        for (Row *gone : std::as_const(m_rows)) {
            m_layout.removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
        m_rows = std::move(placed);
        return rows;
    }

private:
    QBoxLayout &m_layout;
    QHash<QString, Row *> m_rows;
};

} // namespace quorell
