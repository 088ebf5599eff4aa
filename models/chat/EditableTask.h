#pragma once

#include <QtCore/QString>

namespace quorell {

// The editable copy of a task a paused turn reported, as the user resumes it.
struct EditableTask
{
    QString id{};
    QString title{};
    bool completed{false};
    friend bool operator==(const EditableTask &, const EditableTask &) = default;
};

} // namespace quorell
