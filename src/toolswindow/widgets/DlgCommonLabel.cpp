/*
 * A modal dialog for a one-line label, edited in a RichEditDA beneath a toolbar of six checkable
 * style buttons. Ask loads the label as markup, runs the dialog and on acceptance returns the
 * content flattened to one line. The constructor registers the buttons in RichEditDA's shared
 * slots and the destructor clears them, so while the dialog is open their checked state follows
 * the caret. Each click applies its style and gives focus back to the editor.
 */
#include "toolswindow/widgets/DlgCommonLabel.h"

#include "text/HelpTopics.h"
#include "text/StringPrimitives.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/QtText.h"
#include "text/widgets/RichEditDA.h"
#include "toolswindow/widgets/ToolsPageKit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace cvx {

namespace {

// The one-line field: Enter confirms the dialog instead of breaking the line.
class OneLineFilter : public QObject {
public:
    // Parented to the dialog, so the filter is deleted with it.
    explicit OneLineFilter(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and Enter accept the dialog and are consumed, so the editor never starts a
            // new paragraph. Every other event passes on.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dialog_->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* dialog_;
};

struct StyleButton {
    const char* name;
    MsgId hint;
    const char* face; // what the button shows
    int style;
};

// The order must match the slot order of RegisterStyleButtons and UpdateStyleButtons: bold,
// italic, underline, subscript, superscript, Greek.
constexpr std::array<StyleButton, 6> kStyleButtons = {{
    {"SP_Bold", msg::ToolsWindow::StyleBold, "B", RichEditDA::Bold},
    {"SP_Italic", msg::ToolsWindow::StyleItalic, "I", RichEditDA::Italic},
    {"SP_Underlined", msg::ToolsWindow::StyleUnderlined, "U", RichEditDA::Underline},
    {"SP_Subscript", msg::ToolsWindow::StyleSubscript, "x\u2082", RichEditDA::Subscript},
    {"SP_Superscript", msg::ToolsWindow::StyleSuperscript, "x\u00b2", RichEditDA::Superscript},
    {"SP_Greek", msg::ToolsWindow::StyleGreek, "\u03b1", RichEditDA::Greek},
}};

} // namespace

bool DlgCommonLabel::Ask(QWidget* parent, std::string& label) {
    DlgCommonLabel dialog(parent);
    dialog.SetLabel(label);
    // On cancel the label is left unchanged.
    if (RunModal(dialog) != QDialog::Accepted) {
        return false;
    }
    label = dialog.Label();
    return true;
}

DlgCommonLabel::DlgCommonLabel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDlgCommonLabel"));
    setWindowTitle(UiText(msg::ToolsWindow::CommonLabelTitle));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("StyleBar"));
    std::array<QAbstractButton*, 6> buttons{};
    for (std::size_t i = 0; i < kStyleButtons.size(); ++i) {
        const StyleButton& b = kStyleButtons[i];
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.face));
        button->setCheckable(true);
        // A button that takes no focus leaves the editor's caret and selection in place, so the
        // style goes to the text the user chose.
        button->setFocusPolicy(Qt::NoFocus);
        SetHint(*button, b.hint);
        connect(button, &QToolButton::clicked, this, [this, style = b.style] {
            edit_->ApplyStyle(style);
            edit_->setFocus();
        });
        bar->addWidget(button);
        buttons[i] = button;
    }
    layout->addWidget(bar);
    auto* caption = new QLabel(UiText(msg::ToolsWindow::CommonLabelCaption), this);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    edit_ = new RichEditDA(this);
    edit_->setObjectName(QStringLiteral("REDA_CommonLabel"));
    edit_->setAccessibleName(UiText(msg::ToolsWindow::CommonLabelName));
    // No wrapping, no vertical scroll bar and a height of two font lines keep the editor to one
    // visible line.
    edit_->setLineWrapMode(QTextEdit::NoWrap);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setFixedHeight(edit_->fontMetrics().height() * 2);
    edit_->installEventFilter(new OneLineFilter(this));
    caption->setBuddy(edit_);
    layout->addWidget(edit_);
    layout->addWidget(NewDialogButtons(
        this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
        help::kCommonLabel));
    // Registered only after all six buttons exist; buttons were zero-initialised, so no slot gets
    // a stray pointer.
    RichEditDA::RegisterStyleButtons(buttons);
    edit_->setFocus();
}

DlgCommonLabel::~DlgCommonLabel() {
    RichEditDA::ClearStyleButtons();
}

void DlgCommonLabel::SetLabel(const std::string& label) {
    edit_->LoadMarkedUpText(label);
}

std::string DlgCommonLabel::Label() const {
    // Line breaks (the markup's and plain ones) become blanks: the text is one line.
    const std::string marked = edit_->GetMarkedUpText();
    std::string text;
    text.reserve(marked.size());
    for (std::size_t i = 0; i < marked.size(); ++i) {
        // "#L" becomes one blank and i skips its second byte. CR and LF each become a blank, so
        // "a#Lb\r\nc" gives "a b  c". TrimBlanks then handles the ends. Near the end of the
        // string, compare sees fewer than two bytes and does not match.
        if (marked.compare(i, 2, "#L") == 0) {
            text += ' ';
            ++i;
        } else {
            text += marked[i] == '\r' || marked[i] == '\n' ? ' ' : marked[i];
        }
    }
    return TrimBlanks(text);
}

} // namespace cvx
