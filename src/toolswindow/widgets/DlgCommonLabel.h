#pragma once
// TDlgCommonLabel: the common text put at the top of the abstract/comment part of every
// imported reference, edited as formatted text on one line with the six style buttons.

#include <QDialog>

#include <string>

namespace cvx {

class RichEditDA;

class DlgCommonLabel : public QDialog {
    Q_OBJECT
public:
    // Edits `label` (marked-up text, code page 1252); true when the user confirmed.
    static bool Ask(QWidget* parent, std::string& label);

    explicit DlgCommonLabel(QWidget* parent = nullptr);
    ~DlgCommonLabel() override;

    void SetLabel(const std::string& label);
    // The marked-up text, trimmed, on one line.
    std::string Label() const;

private:
    RichEditDA* edit_ = nullptr;
};

} // namespace cvx
