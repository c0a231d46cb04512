#pragma once
// TVoxMsgDlg: the question whether references go over an existing file or after its references
// (import destination, results of a comparison): Overwrite, Append (the default) or Cancel.

#include <QDialog>

class QLabel;

namespace cvx {

class VoxMsgDlg : public QDialog {
    Q_OBJECT
public:
    enum class Answer { Overwrite, Append, Cancel };

    static Answer Ask(QWidget* parent, const QString& caption, const QString& message,
                      int helpContext);

    VoxMsgDlg(const QString& caption, const QString& message, int helpContext, QWidget* parent);
    Answer Chosen() const { return chosen_; }

private:
    Answer chosen_ = Answer::Cancel;
};

} // namespace cvx
