#pragma once

#include "base/time/Clock.h"
#include "ui/tasks/AccessibleActionRow.h"
#include "ui/tasks/MentionRowBody.h"
#include "viewmodels/tasks/MentionSections.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace quorell {

// A mention row as its fields show it at a time.
struct MentionRowLook
{
    QString objectName{};
    // The buttons' object names, where the row's kind gives them any.
    std::optional<QString> mineName{};
    std::optional<QString> notMineName{};
    MentionRowBody::Shown shown{};
    // What the link opens; none opens nothing.
    std::optional<QUrl> address{};
    QString accessibleName{};
};

// One mention of the user with "Mine" and "Not Mine" and a link to where it
// was made. The row shows what it is given and reports the answer; it is
// inert while the answer is in flight.
class MentionRow : public AccessibleActionRow
{
    Q_OBJECT

public:
    // True for "Mine"; the row's mention is the one shown when it is called.
    using OnAnswer = std::function<void(bool mine)>;

protected:
    MentionRow(OnAnswer onAnswer, QWidget *parent);

    void present(const MentionRowLook &look, bool isAnswering);

private:
    void answer(bool mine) const;

    OnAnswer m_onAnswer;
    MentionRowBody *m_body;
    std::optional<QUrl> m_address;
    bool m_isAnswering = false;
};

// The row of one kind of mention; mentionRowLook(fields, now) tells what it
// shows.
template <typename Mention>
class MentionRowOf : public MentionRow
{
public:
    using Fields = MentionRowFields<Mention>;

    MentionRowOf(const Clock &clock, OnAnswer onAnswer, QWidget *parent = nullptr)
        : MentionRow(std::move(onAnswer), parent)
        , m_clock(clock)
    {
        setFields({});
    }

    // Redraws from fields and the clock's now.
    void setFields(Fields fields)
    {
        m_fields = std::move(fields);
        present(mentionRowLook(m_fields, m_clock.now()), m_fields.isAnswering);
    }

private:
    const Clock &m_clock;
    Fields m_fields;
};

} // namespace quorell
