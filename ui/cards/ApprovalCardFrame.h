#pragma once

class QPainter;
class QWidget;

namespace quorell {

// The ground of an approval card over the whole widget: the surface inside a
// one-point border whose lower edge is two points.
void paintApprovalCardFrame(QPainter &painter, const QWidget &card);

} // namespace quorell
