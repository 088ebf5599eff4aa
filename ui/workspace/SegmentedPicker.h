#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QAbstractButton;

namespace quorell {

// Joined segments, one of which is chosen: a wyrle's kind, an invitation's
// role. Picking one says picked with its value; the owner sets what shows.
class SegmentedPicker final : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        QString label;
        QString value;
    };

    // Named `name` for screen readers; the first segment starts chosen.
    SegmentedPicker(const QString &name, const QList<Segment> &segments, QWidget *parent = nullptr);

    void setValue(const QString &value);
    // The segment of that value; null for none.
    QAbstractButton *segment(const QString &value) const;

Q_SIGNALS:
    void picked(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<std::pair<QString, QAbstractButton *>> m_segments;
};

} // namespace quorell
