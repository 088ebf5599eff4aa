#include "ui/proposals/RequestChangesSheet.h"

#include <utility>

namespace quorell {

RequestChangesSheet::RequestChangesSheet(OnSend onSend, QWidget *parent)
    : QDialog(parent)
    , m_onSend(std::move(onSend))
{
    setObjectName(QStringLiteral("RequestChangesSheet"));
}

} // namespace quorell
