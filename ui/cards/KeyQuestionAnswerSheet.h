#pragma once

#include "models/timeline/AlongsideApproval.h"
#include "viewmodels/approvals/KeyQuestionAnswerSubmission.h"

#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quorell {

// The window-modal sheet in which the person writes an answer to a key
// question. Its KeyQuestionAnswerSubmission hands the trimmed answer to
// `send`; the sheet closes once that was accepted, or once the question no longer waits; otherwise it shows the
// failure and keeps the text. While an answer is in flight nothing in the
// sheet can close it or send again. What sending means is the presenter's.
class KeyQuestionAnswerSheet final : public QDialog
{
    Q_OBJECT

public:
    using Send = KeyQuestionAnswerSubmission::Send;
    // In Unicode scalars of the trimmed answer.
    static constexpr qsizetype answerLimit = 2000;
    static constexpr int sheetWidth = 440;

    KeyQuestionAnswerSheet(AlongsideApproval approval, Send send, std::function<bool()> isStillWaiting,
        QWidget *parent = nullptr);

    // The text without whitespace and newlines at either end.
    static QString trimmedAnswer(const QString &text);
    static bool isOverLimit(const QString &text);

    QString text() const;
    bool isSending() const { return m_submission->isSending(); }
    bool hasFailed() const { return m_failed; }
    bool canSend() const;
    // Does nothing unless canSend.
    void submit();

    // Does nothing while an answer is in flight (Escape, Cancel).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishSubmission(bool accepted);
    void refreshState();
    void fitFieldToLines();
    void fitHeight();

    AlongsideApproval m_approval;
    KeyQuestionAnswerSubmission *m_submission;
    std::function<bool()> m_isStillWaiting;
    bool m_failed = false;

    QPlainTextEdit *m_field;
    QLabel *m_limit;
    QWidget *m_failure;
    QPushButton *m_cancel;
    QPushButton *m_sendButton;
};

} // namespace quorell
