#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace quorell {

class Clock;

// The overview's row of an automation whose 30-day grant ran out: a waiting
// glyph, the title with its day, why it waits, the failure of the last
// renewal from here, and "Renew" (renewRequested), disabled while a change
// of the automation is in flight. Every text is plain.
class OverviewRenewRow final : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QString title{};
        std::optional<QString> trailing{};
        bool isRenewing = false;
        bool renewFailed = false;
        bool operator==(const Content &) const = default;
    };

    OverviewRenewRow(const Clock &clock, Content content, QWidget *parent = nullptr);

    void setContent(Content content);
    QAbstractButton &renewButton() const { return *m_renew; }

Q_SIGNALS:
    void renewRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void apply();
    void applyColors();

    Content m_content;
    QLabel *m_title;
    QLabel *m_trailing;
    QLabel *m_waiting;
    QLabel *m_failure;
    QAbstractButton *m_renew;
};

} // namespace quorell
