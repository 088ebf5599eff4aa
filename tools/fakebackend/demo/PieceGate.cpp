/*
 * Keeps the state of the hold that paces the demo turns; holds are numbered, so piecesLetOut
 * answers none for a number whose hold has ended or been replaced.
 */
#include "tools/fakebackend/demo/PieceGate.h"

namespace quorell::fake::demo {

void PieceGate::hold()
{
    // Counts up even while held, so holding anew ends the earlier hold.
    ++m_holds;
    m_held = true;
    m_letOut = 0;
    Q_EMIT changed();
}

void PieceGate::letOutOne()
{
    if (!m_held)
        return;
    ++m_letOut;
    Q_EMIT changed();
}

void PieceGate::open()
{
    if (!m_held)
        return;
    m_held = false;
    Q_EMIT changed();
}

std::optional<int> PieceGate::currentHold() const
{
    return m_held ? std::optional<int>(m_holds) : std::nullopt;
}

std::optional<qsizetype> PieceGate::piecesLetOut(int hold) const
{
    return m_held && hold == m_holds ? std::optional<qsizetype>(m_letOut) : std::nullopt;
}

} // namespace quorell::fake::demo
