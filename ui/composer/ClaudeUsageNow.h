#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

struct ClaudeUsage;

// Shows what its content makes of the usage readings as of the present, and
// makes it again at the next reset moment, so a reading whose window has
// reset disappears on time without a reload.
class ClaudeUsageNow final : public QWidget
{
    Q_OBJECT

public:
    // What is shown for the readings as of now; null shows nothing.
    using Content = std::function<QWidget *(const ClaudeUsage &usage, QWidget *parent)>;

    explicit ClaudeUsageNow(Content content, QWidget *parent = nullptr);
    ~ClaudeUsageNow() override;

    // Idempotent: the readings as built, with the moment they were built for.
    void setUsage(const ClaudeUsage &usage);

private:
    Content m_content;
    QWidget *m_shown = nullptr;
};

} // namespace quorell
