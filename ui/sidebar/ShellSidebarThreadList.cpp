#include "ui/sidebar/ShellSidebarThreadList.h"

namespace quorell {

ShellSidebarThreadList::ShellSidebarThreadList(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_deps(dependencies)
{
    setObjectName(QStringLiteral("ShellSidebarThreadList"));
}

ShellSidebarThreadList::~ShellSidebarThreadList() = default;

} // namespace quorell
