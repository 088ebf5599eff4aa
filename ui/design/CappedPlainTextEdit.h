#pragma once

#include <QtCore/QString>
#include <QtWidgets/QPlainTextEdit>

class QMimeData;

namespace quorell {

// A plain text box whose pastes and drops stop at what its field can use:
// one long line costs the box's layout far more than its length, and a
// paste of megabytes froze the window. A cut paste keeps its first
// characters (never half of a pair) and is told: by pasteCut to an owner
// that listens, else by a tip at the box's cursor.
class CappedPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CappedPlainTextEdit(qsizetype maximumCharacters, QWidget *parent = nullptr);

    qsizetype maximumCharacters() const { return m_maximumCharacters; }

    // The part of pasted that fits in room UTF-16 units, without splitting
    // a surrogate pair.
    static QString fittingPart(const QString &pasted, qsizetype room);
    // What the person is told when a paste was cut at maximumCharacters.
    static QString cutText(qsizetype maximumCharacters);

Q_SIGNALS:
    void pasteCut(const QString &text);

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    qsizetype m_maximumCharacters;
};

} // namespace quorell
