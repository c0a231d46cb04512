/*
 * Converts between marked-up text and the editor's formatted document. LoadMarkedUpText parses the
 * markup into runs, turns each run's style into a character format with FormatOf and inserts it
 * through AppendRun; GetMarkedUpText walks blocks and fragments back into runs with StyleOf and
 * joins them with MarkupFromRuns. Two user properties carry the Symbol face and the colour kind
 * through the document. Style requests from ApplyStyle, the keyboard and the buttons act on the
 * selection or the word at the caret. One static set of button slots is shared by every control.
 */
#include "text/widgets/RichEditDA.h"

#include "text/Cp1252.h"
#include "text/StringPrimitives.h"
#include "text/TextMode.h"
#include "text/widgets/QtText.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

namespace cvx {

namespace {

// What markup can express beyond the toolkit's own attributes: the Symbol font (whose letters are
// shown as the Greek letters they stand for) and the kind of colour a run has.
constexpr int kSymbolProperty = QTextFormat::UserProperty + 1;
// Stored as the integer of a TextColour and cast back by StyleOf, so a run's hit colour survives a
// round trip through the document.
constexpr int kColourProperty = QTextFormat::UserProperty + 2;

// All three sizes are in points and become pixels through logicalDpiX() / 72. At 96 dpi (1.333 px
// per point) a hanging paragraph gets a 40 px left margin and a -33.3 px first-line indent, and
// the tab stops fall at 40 and 60 px.
constexpr double kHangingIndentPt = 25;
constexpr double kFirstLinePt = 5;
constexpr std::array<double, 2> kTabStopsPt = {30, 45};

// A function-local static, so every RichEditDA reads the same slots. QPointer turns a destroyed
// button into null, which UpdateStyleButtons skips.
std::array<QPointer<QAbstractButton>, 6>& StyleButtons() {
    static std::array<QPointer<QAbstractButton>, 6> buttons;
    return buttons;
}

// The inverse of FormatOf for the attributes markup keeps. Bold means a weight of at least
// QFont::Bold, and vertical alignment maps to offset 1 (super), -1 (sub) or the default.
MarkupStyle StyleOf(const QTextCharFormat& format) {
    MarkupStyle style;
    style.bold = format.fontWeight() >= QFont::Bold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    style.symbol = format.boolProperty(kSymbolProperty);
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        style.offset = 1;
        break;
    case QTextCharFormat::AlignSubScript:
        style.offset = -1;
        break;
    default:
        break;
    }
    style.colour = static_cast<TextColour>(format.intProperty(kColourProperty));
    return style;
}

// The byte of a character for the word rule: characters the code page lacks (Greek letters among
// them) are letters of a word.
unsigned char ByteOf(QChar c) {
    // Both separators are reported as '\n', so line breaks count as line ends for the word rule.
    if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
        return '\n';
    }
    const unsigned char byte = UnicodeToCp1252(c.unicode());
    // A result of 0 counts as unmappable unless the character really is NUL. Unmappable characters
    // read as the letter 'a', so they join the word around them.
    return byte == 0 && c.unicode() != 0 ? 'a' : byte;
}

} // namespace

RichEditDA::RichEditDA(QWidget* parent) : QTextEdit(parent) {
    // Pasted content arrives as plain text, so it never brings in formatting that GetMarkedUpText
    // cannot express.
    setAcceptRichText(false);
    // Until SetTextStyle is called, normal text uses the widget's own font and palette text
    // colour.
    font_ = font();
    colour_ = palette().color(QPalette::Text);
}

void RichEditDA::SetTextStyle(const QFont& font, const QColor& colour) {
    font_ = font;
    colour_ = colour;
    // The widget font changes too, not just the format later loads use; content already loaded
    // keeps its old formats until reloaded.
    setFont(font);
}

void RichEditDA::SetHitColours(bool showHits, const QColor& getHit, const QColor& tagHit) {
    showHits_ = showHits;
    getHit_ = getHit;
    tagHit_ = tagHit;
}

void RichEditDA::SetLineHeight(int height) {
    // Stored 3 px less than given: 18 becomes 15. A value of 3 or less gives 0 or less, which
    // switches FitParentPanel off.
    lineHeight_ = height - 3;
}

QTextCharFormat RichEditDA::FormatOf(const MarkupStyle& style) const {
    // The format is built from font_ with every attribute set explicitly, so nothing is inherited
    // from the text around the insertion point.
    QTextCharFormat format;
    format.setFont(font_);
    // A display whose font is bold (a tagged reference's identification string) stays bold.
    format.setFontWeight(style.bold || font_.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic);
    format.setFontUnderline(style.underline);
    // Only the sign of the offset counts: any positive value is superscript and any negative one
    // is subscript.
    format.setVerticalAlignment(style.offset > 0   ? QTextCharFormat::AlignSuperScript
                                : style.offset < 0 ? QTextCharFormat::AlignSubScript
                                                   : QTextCharFormat::AlignNormal);
    if (style.symbol) {
        // Set only when true; boolProperty reads an absent property as false, so plain runs need
        // no entry.
        format.setProperty(kSymbolProperty, true);
    }
    format.setProperty(kColourProperty, static_cast<int>(style.colour));
    switch (style.colour) {
    case TextColour::Normal:
        format.setForeground(colour_);
        break;
    case TextColour::GetHit:
        format.setForeground(getHit_);
        break;
    case TextColour::TagHit:
        format.setForeground(tagHit_);
        break;
    case TextColour::Blue:
        format.setForeground(QColor(Qt::blue));
        break;
    }
    return format;
}

// A run's lines become paragraphs; a line break of the markup stays inside its paragraph.
void RichEditDA::AppendRun(QTextCursor& cursor, const MarkupRun& run) const {
    const QTextCharFormat format = FormatOf(run.style);
    // Normalises CR LF and lone CR to LF so that split sees one separator. The markup's own line
    // break becomes a LineSeparator, which stays inside its block. Example: "a\r\nb" gives lines
    // "a" and "b", inserted as text, new block, text; a trailing newline leaves an empty last line
    // and so an empty final paragraph.
    QString text = RunText(run.text, run.style.symbol);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(kLineBreak), QChar::LineSeparator);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // The new block copies the current block format, so the indents and tab stops set in
            // LoadMarkedUpText carry into every paragraph.
            cursor.insertBlock(cursor.blockFormat(), format);
        }
        cursor.insertText(lines[i], format);
    }
}

void RichEditDA::LoadMarkedUpText(std::string_view text, std::vector<std::string>* links) {
    std::string shown = ShiftJisMode() ? TidyJapaneseText(text) : std::string(text);
    if (displaySpaces_) {
        // The blanks are replaced before parsing, so the middle dots (byte 0xB7) are parsed and
        // shown as ordinary text.
        std::replace(shown.begin(), shown.end(), ' ', '\xB7');
    }
    // showHits_ is passed to the parser, which decides whether the hit colours appear in the runs.
    const ParsedMarkup parsed = ParseMarkup(shown, MarkupDialect::RichText, showHits_);

    const double pixelsPerPoint = logicalDpiX() / 72.0;
    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignLeft);
    const bool hanging = parsed.form == ParagraphForm::Hanging;
    // For the hanging form the left margin includes the hanging amount and the negative text
    // indent pulls the first line back to kFirstLinePt. For other forms every line starts at
    // kFirstLinePt.
    paragraph.setLeftMargin((kFirstLinePt + (hanging ? kHangingIndentPt : 0)) * pixelsPerPoint);
    paragraph.setTextIndent(hanging ? -kHangingIndentPt * pixelsPerPoint : 0);
    QList<QTextOption::Tab> tabs;
    for (const double stop : kTabStopsPt) {
        tabs.append(QTextOption::Tab(stop * pixelsPerPoint, QTextOption::LeftTab));
    }
    paragraph.setTabPositions(tabs);

    document()->clear();
    QTextCursor cursor(document());
    cursor.setBlockFormat(paragraph);
    // Gives the first block the default character format, so even empty content shows the display
    // font and colour.
    cursor.setBlockCharFormat(FormatOf({}));
    for (const MarkupRun& run : parsed.runs) {
        AppendRun(cursor, run);
    }
    // The caret goes back to the start, so a control that is shown again begins at the top of the
    // text.
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    FitParentPanel();
    if (links != nullptr) {
        // Links are appended to the vector's existing entries, collected from the plain text
        // converted to code page 1252.
        CollectLinks(ToCp1252(toPlainText()), *links);
    }
}

std::string RichEditDA::GetMarkedUpText() const {
    std::vector<MarkupRun> runs;
    // Merges consecutive pieces of equal style into one run. An empty piece of a new style is
    // dropped, so a style change with no text leaves no run.
    auto add = [&runs](std::string bytes, const MarkupStyle& style) {
        if (!runs.empty() && runs.back().style == style) {
            runs.back().text += bytes;
        } else if (!bytes.empty()) {
            runs.push_back({std::move(bytes), style});
        }
    };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Every block after the first opens with a CR LF. When the first blocks are empty, the
        // first line end gets an empty default-style run to hold it: blocks "" and "x" give runs
        // {"\r\n", default} and {"x", its style}.
        if (block != document()->begin()) {
            // The line end joins the run before it, so that it never separates two runs.
            if (runs.empty()) {
                runs.push_back({"", {}});
            }
            runs.back().text += "\r\n";
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const MarkupStyle style = StyleOf(fragment.charFormat());
            QString text = fragment.text();
            // The inverse of AppendRun: LineSeparator goes back to the markup's line break before
            // the text becomes bytes in its face.
            text.replace(QChar::LineSeparator, QChar(kLineBreak));
            add(RunBytes(text, style.symbol), style);
        }
    }
    return MarkupFromRuns(runs);
}

void RichEditDA::Renormalise() {
    // A round trip through markup discards every attribute that MarkupStyle cannot hold.
    const std::string text = GetMarkedUpText();
    // Resets the format for typing, so later input does not pick up dropped formatting.
    setCurrentCharFormat(FormatOf({}));
    LoadMarkedUpText(text);
}

void RichEditDA::FitParentPanel() {
    // Does nothing without a usable line height, with auto-adjust off, or when the panel is unset
    // or destroyed.
    if (lineHeight_ <= 0 || !autoAdjust_ || !parentPanel_) {
        return;
    }
    // Lays the document out at the viewport's width first, so lineCount includes the lines that
    // wrapping adds.
    document()->setTextWidth(viewport()->width());
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Each block counts at least one line, even when it has no layout or no laid-out lines
        // yet.
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    // Example: 3 lines, lineHeight_ 15 and deadSpace_ 4 give 45 + 4 + 12 = 61 px.
    const int height = lines * lineHeight_ + deadSpace_ + 12;
    // The panel changes only when the height differs. Resizing the panel may resize this control
    // and call back through resizeEvent, and the second pass then stops here.
    if (parentPanel_->height() != height) {
        parentPanel_->setFixedHeight(height);
        update();
    }
}

void RichEditDA::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    FitParentPanel();
}

// Widens from the caret in both directions while the neighbouring byte is not a word separator,
// staying within the caret's block. With word bytes at 0 and 1 and a separator at 2, a caret at 2
// selects 0 to 2. It returns false, leaving the cursor alone, when both neighbours are separators
// or the block is empty.
bool RichEditDA::SelectWordAtCaret(QTextCursor& cursor) const {
    const QTextBlock block = cursor.block();
    const QString text = block.text();
    const int caret = cursor.positionInBlock();
    int start = caret;
    int end = caret;
    while (start > 0 && !IsWordSeparator(ByteOf(text[start - 1]))) {
        --start;
    }
    while (end < text.size() && !IsWordSeparator(ByteOf(text[end]))) {
        ++end;
    }
    if (start == end) {
        return false;
    }
    cursor.setPosition(block.position() + start);
    cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    return true;
}

void RichEditDA::SwitchSymbolFace(QTextCursor& cursor) {
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextCursor first(document());
    // A cursor's charFormat is the format of the character before it, so start + 1 reads the first
    // selected character.
    first.setPosition(start + 1);
    // The first character decides the new face for the whole selection, so a mixed selection ends
    // in one face.
    const bool toSymbol = !StyleOf(first.charFormat()).symbol;
    // Each stretch of one format is replaced by itself in the other face, last first so that the
    // positions before it stay valid.
    std::vector<std::pair<int, int>> stretches;
    // Splits the selection wherever the character format changes. Example: plain at 3-4 and Symbol
    // at 5-6 in a selection of 3 to 7 give stretches (3,5) and (5,7), each decoded in its own
    // face.
    for (int pos = start; pos < end;) {
        QTextCursor probe(document());
        probe.setPosition(pos + 1);
        const QTextCharFormat format = probe.charFormat();
        int next = pos + 1;
        while (next < end) {
            QTextCursor ahead(document());
            ahead.setPosition(next + 1);
            if (ahead.charFormat() != format) {
                break;
            }
            ++next;
        }
        stretches.emplace_back(pos, next);
        pos = next;
    }
    // Groups all the replacements into one undo step.
    cursor.beginEditBlock();
    for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
        QTextCursor stretch(document());
        stretch.setPosition(it->first);
        stretch.setPosition(it->second, QTextCursor::KeepAnchor);
        QTextCharFormat format = stretch.charFormat();
        const bool wasSymbol = format.boolProperty(kSymbolProperty);
        const std::string bytes = RunBytes(stretch.selectedText(), wasSymbol);
        format.setProperty(kSymbolProperty, toSymbol);
        stretch.insertText(RunText(bytes, toSymbol), format);
    }
    cursor.endEditBlock();
    // Selects the original range again, so the user still sees the text just switched.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
}

void RichEditDA::ApplyToSelection(QTextCursor& cursor, int style) {
    QTextCursor first(document());
    first.setPosition(cursor.selectionStart() + 1);
    // Every toggle follows the first selected character. A mixed selection therefore becomes all
    // on or all off, and mergeCharFormat keeps the attributes this change does not set.
    const MarkupStyle now = StyleOf(first.charFormat());
    QTextCharFormat change;
    switch (style) {
    case Bold:
        change.setFontWeight(now.bold ? QFont::Normal : QFont::Bold);
        break;
    case Italic:
        change.setFontItalic(!now.italic);
        break;
    case Underline:
        change.setFontUnderline(!now.underline);
        break;
    case Subscript:
        // Subscript turns off only if it is already on; otherwise even superscript becomes
        // subscript. The Superscript case mirrors this.
        change.setVerticalAlignment(now.offset < 0 ? QTextCharFormat::AlignNormal
                                                   : QTextCharFormat::AlignSubScript);
        break;
    case Superscript:
        change.setVerticalAlignment(now.offset > 0 ? QTextCharFormat::AlignNormal
                                                   : QTextCharFormat::AlignSuperScript);
        break;
    case Greek:
        SwitchSymbolFace(cursor);
        return;
    default:
        // Default and any unknown number change nothing here; ApplyStyle deals with Default
        // itself.
        return;
    }
    cursor.mergeCharFormat(change);
}

void RichEditDA::ApplyStyle(int style) {
    // Default works on the whole content, not the selection, by removing everything markup cannot
    // express.
    if (style == Default) {
        Renormalise();
        return;
    }
    QTextCursor cursor = textCursor();
    const int caret = cursor.position();
    const bool word = !cursor.hasSelection();
    // Without a selection the style goes to the word at the caret. When there is no word, nothing
    // changes and the buttons are not updated.
    if (word && !SelectWordAtCaret(cursor)) {
        return;
    }
    ApplyToSelection(cursor, style);
    // A word the code selected itself is deselected again: the caret returns to where it was.
    if (word) {
        cursor.setPosition(caret);
    }
    setTextCursor(cursor);
    UpdateStyleButtons();
}

void RichEditDA::keyPressEvent(QKeyEvent* event) {
    // Only Ctrl combinations in an editable control are treated as style keys; all other keys get
    // the default handling.
    if (isReadOnly() || !(event->modifiers() & Qt::ControlModifier)) {
        QTextEdit::keyPressEvent(event);
        UpdateStyleButtons();
        return;
    }
    int style = -1;
    switch (event->key()) {
    case Qt::Key_B:
        style = Bold;
        break;
    case Qt::Key_I:
        style = Italic;
        break;
    case Qt::Key_U:
        style = Underline;
        break;
    case Qt::Key_G:
        style = Greek;
        break;
    // Both the plain and the dead circumflex are accepted, since some keyboard layouts send the
    // dead key.
    case Qt::Key_AsciiCircum:
    case Qt::Key_Dead_Circumflex:
        style = Superscript;
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        style = Subscript;
        break;
    // Ctrl+Space removes bold, italic, underline and offset, and switches Symbol text back to the
    // normal face. The merge leaves the foreground alone, so hit colours stay. Without a word at
    // the caret nothing changes, but the buttons are still updated.
    case Qt::Key_Space: {
        // Plain text at the caret: no style, the default face, on the line.
        QTextCursor cursor = textCursor();
        const int caret = cursor.position();
        const bool word = !cursor.hasSelection();
        if (!word || SelectWordAtCaret(cursor)) {
            QTextCursor first(document());
            first.setPosition(cursor.selectionStart() + 1);
            if (StyleOf(first.charFormat()).symbol) {
                SwitchSymbolFace(cursor);
            }
            QTextCharFormat plain;
            plain.setFontWeight(QFont::Normal);
            plain.setFontItalic(false);
            plain.setFontUnderline(false);
            plain.setVerticalAlignment(QTextCharFormat::AlignNormal);
            cursor.mergeCharFormat(plain);
            if (word) {
                cursor.setPosition(caret);
            }
            setTextCursor(cursor);
        }
        UpdateStyleButtons();
        return;
    }
    default:
        QTextEdit::keyPressEvent(event);
        UpdateStyleButtons();
        return;
    }
    ApplyStyle(style);
}

void RichEditDA::mousePressEvent(QMouseEvent* event) {
    // A click can move the caret into text of another style, so the buttons are updated after the
    // default handling.
    QTextEdit::mousePressEvent(event);
    UpdateStyleButtons();
}

void RichEditDA::RegisterStyleButtons(const std::array<QAbstractButton*, 6>& buttons) {
    // Slot i takes button i in the order bold, italic, underline, subscript, superscript, Greek; a
    // null entry leaves an empty slot.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        StyleButtons()[i] = buttons[i];
    }
}

void RichEditDA::ClearStyleButtons() {
    StyleButtons().fill(nullptr);
}

void RichEditDA::UpdateStyleButtons() const {
    // The caret's format is that of the character before it, and the pressed array follows the
    // slot order RegisterStyleButtons fills.
    const MarkupStyle style = StyleOf(textCursor().charFormat());
    const std::array<bool, 6> pressed = {style.bold, style.italic, style.underline,
                                         style.offset<0, style.offset> 0, style.symbol};
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        if (QAbstractButton* button = StyleButtons()[i]) {
            button->setChecked(pressed[i]);
        }
    }
}

} // namespace cvx
