#pragma once

#include "ui/design/ReachedRows.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <utility>

namespace quorell {

class Clock;

// The rows of a ReachedRows for mentions shown by rows of type Row: a row is
// made once the view reaches it, kept by its mention's key and given its
// fields at each redraw. answer gets the key of the row answered.
template <typename Row>
QList<ReachedRows::Row> reachedMentionRows(const QList<typename Row::Fields> &rows, const Clock &clock,
    const std::function<void(const QString &key, bool mine)> &answer)
{
    QList<ReachedRows::Row> reached;
    reached.reserve(rows.size());
    for (const typename Row::Fields &fields : rows) {
        const QString key = mentionRowKey(fields.mention);
        reached.append({.id = key, .build = [&clock, answer, key, fields](QWidget *reused, QWidget *parent) {
                            auto *row = static_cast<Row *>(reused);
                            if (!row)
                                row = new Row(
                                    clock, [answer, key](bool mine) { answer(key, mine); }, parent);
                            row->setFields(fields);
                            return row;
                        }});
    }
    return reached;
}

} // namespace quorell
