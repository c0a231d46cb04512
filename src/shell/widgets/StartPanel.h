#pragma once
// What the empty main window shows instead of a grey area: what to do first (open a reference
// file, with the command's own button) and the files used lately, each a button that opens it.

#include <QFrame>

#include <string>
#include <vector>

class QAction;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace cvx {

class StartPanel : public QFrame {
    Q_OBJECT
public:
    // `open` is the main window's "Open reference file" command.
    StartPanel(QAction* open, QWidget* parent = nullptr);

    void SetRecentFiles(const std::vector<std::string>& names);
    // Keeps the panel in the middle of `area`.
    void Centre(const QSize& area);

signals:
    void OpenRequested(const std::string& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel* heading_ = nullptr;
    QLabel* hint_ = nullptr;
    QToolButton* open_ = nullptr;
    QLabel* recentHeading_ = nullptr;
    QVBoxLayout* recent_ = nullptr;
    std::vector<QToolButton*> recentButtons_;
};

} // namespace cvx
