#pragma once

#include "models/workspace/Members.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// The people included in a thread that is still a draft: one chip per
// member, in order, wrapping onto further rows within 420 pixels, centred,
// each with a remove button that hands its member to onRemove.
class DraftParticipantChips final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxFlowWidth = 420;

    DraftParticipantChips(QList<WyrleMember> members, std::function<void(const WyrleMember &)> onRemove,
        QWidget *parent = nullptr);

    const QList<WyrleMember> &members() const { return m_members; }

private:
    QWidget *makeChip(const WyrleMember &member);

    QList<WyrleMember> m_members;
    std::function<void(const WyrleMember &)> m_onRemove;
};

} // namespace quorell
