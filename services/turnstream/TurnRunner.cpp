#include "services/turnstream/TurnRunner.h"

#include <utility>

namespace quorell {

TurnRunner::TurnRunner(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
{
}

} // namespace quorell
