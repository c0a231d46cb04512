/*
 * Shows the first part of a file as read-only text. SourceText reads at most kReadBytes of it,
 * decodes them, cleans each line, stops once the line limit is passed and appends an empty line
 * with an end-of-file or truncation mark. The constructor puts that text, converted from code page
 * 1252, under three selectable labels showing the name, type and size it is given. SourceText is
 * static, so the text can be built without a dialog.
 */
#include "toolswindow/widgets/ViewSourceForm.h"

#include "text/Catalogue.h"
#include "text/SourceDecoding.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>

namespace cvx {

namespace {

// The loop stops only after a line pushes the count past this limit, so the line that passes it is
// still shown whole.
constexpr std::size_t kShownCharacters = 16383;
// Read enough bytes for the shown characters even in a two-byte encoding, and one line more.
constexpr std::size_t kReadBytes = 4 * (kShownCharacters + 1) + 4096;
// Each run of control bytes, tabs included, is replaced by this one character so that no such byte
// reaches the plain-text view.
constexpr char kBullet = '\x95';

} // namespace

std::string ViewSourceForm::SourceText(const std::string& source) {
    std::ifstream in(source, std::ios::binary);
    std::string bytes(kReadBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount is clamped at zero before it becomes a size; a read shorter than the buffer means the
    // whole file was read.
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    const bool whole = got < kReadBytes;
    bytes.resize(got);
    const std::string text = DecodeSourceText(bytes);
    std::string shown;
    std::size_t counted = 0;
    std::size_t at = 0;
    // The limit is checked before each line: with lines of 10,000 characters the second is still
    // added (counted reaches 20,000), and the loop ends after it.
    while (at < text.size() && counted <= kShownCharacters) {
        std::size_t end = text.find('\n', at);
        const bool lastLine = end == std::string::npos;
        std::string line = text.substr(at, lastLine ? std::string::npos : end - at);
        // A CR before the LF is removed first, so Windows line ends do not turn into a bullet at
        // the end of every line.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        at = lastLine ? text.size() : end + 1;
        // The count is taken before cleaning, so a run of control characters counts in full
        // although it shows as one bullet.
        counted += line.size();
        std::string cleaned;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (static_cast<unsigned char>(line[i]) < 32) {
                cleaned += kBullet;
                while (i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) < 32) {
                    ++i;
                }
            } else {
                cleaned += line[i];
            }
        }
        shown += cleaned + "\n";
    }
    // The mark says truncated when the limit was passed, decoded text was left over, or the read
    // filled the whole buffer (4 × 16,384 + 4,096 = 69,632 bytes).
    const bool truncated = counted > kShownCharacters || at < text.size() || !whole;
    shown += "\n";
    shown += Message(truncated ? msg::VorOdud::FileTruncatedForDisplay : msg::VorOdud::EndOfFile);
    return shown;
}

ViewSourceForm::ViewSourceForm(const std::string& source, const QString& typeName,
                               const QString& sizeText, int helpContext, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFORMViewSource"));
    setWindowTitle(UiText(msg::ToolsWindow::ViewSourceTitle));
    auto* grid = new QGridLayout(this);
    auto addLabel = [this, grid](int row, const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, 0, 1, 2);
    };
    addLabel(0, "LABEL_FIleName", FromUtf8(source));
    addLabel(1, "LABEL_CurrentSource", typeName);
    addLabel(2, "LABEL_SourceSize", sizeText);
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setAccessibleName(UiText(msg::ToolsWindow::ViewSourceTitle));
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // SourceText yields code page 1252, hence FromCp1252 here, while the file name label uses
    // FromUtf8.
    memo->setPlainText(FromCp1252(SourceText(source)));
    grid->addWidget(memo, 3, 0, 1, 2);
    auto* note = new QLabel(UiText(msg::ToolsWindow::ViewSourceNote), this);
    note->setWordWrap(true);
    grid->addWidget(note, 4, 0);
    QDialogButtonBox* buttons =
        NewDialogButtons(this, QDialogButtonBox::Close | QDialogButtonBox::Help, helpContext);
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("HelpInView"));
    grid->addWidget(buttons, 4, 1);
    // The starting size is about 90 average characters wide and 30 lines high in the dialog's
    // font.
    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 30);
}

} // namespace cvx
