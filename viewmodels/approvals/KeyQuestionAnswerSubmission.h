#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

// The sending of a key question's written answer, one at a time: hands the
// answer to send and reports whether it was accepted (an error counts as
// not). A send goes on when the submission goes; nothing is reported then.
class KeyQuestionAnswerSubmission final : public QObject
{
    Q_OBJECT

public:
    // True when the answer was accepted. Runs on the main thread.
    using Send = std::function<QCoro::Task<bool>(QString answer)>;

    explicit KeyQuestionAnswerSubmission(Send send, QObject *parent = nullptr);

    bool isSending() const { return m_sending; }
    // Does nothing while an answer is in flight.
    void submit(const QString &answer);

Q_SIGNALS:
    void finished(bool accepted);

private:
    static QCoro::Task<void> run(QPointer<KeyQuestionAnswerSubmission> self, Send send, QString answer);

    Send m_send;
    bool m_sending = false;
};

} // namespace quorell
