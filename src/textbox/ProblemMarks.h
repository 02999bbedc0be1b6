#pragma once

#include "core/check/Problem.h"

#include <QObject>

class TextBox;

// Problems shown in a text box: a squiggle under each (red for errors,
// orange for warnings, dotted blue for notes), a symbol in the margin of
// its line, and its message as a tool tip while the mouse rests on the
// squiggle. The marks move with the text as it is edited, until the next
// setProblems. Whoever finds problems (the checks, a language server)
// hands all of a document's problems here at once.
class ProblemMarks : public QObject
{
    Q_OBJECT

public:
    // The box's marks, made the first time they are asked for.
    static ProblemMarks &of(TextBox &box);

    // Places are lines and UTF-16 columns of the box's text, from 1.
    void setProblems(const QList<Problem> &problems);
    const QList<Problem> &problems() const { return m_problems; }

    // The messages of the problems marked at UTF-16 index `index`, one a
    // line: what the tool tip there shows.
    QString messagesAt(int index) const;

private:
    explicit ProblemMarks(TextBox *box);
    void defineLooks();
    void showTip(int position, int x, int y);

    TextBox *m_box;
    QList<Problem> m_problems;
};
