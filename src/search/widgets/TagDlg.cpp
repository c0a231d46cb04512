/*
 * Builds the search dialog and turns its controls into an expression and search choices. Clicking
 * an operator label runs OperatorClicked, which passes the edit text and caret to InsertOperator
 * and its helpers and writes back what they return. Editing the text runs ExpressionChanged, which
 * selects a matching history entry and lets AdjustIndexToExpression switch the index box. Every
 * change of that box goes through SetIndexChecked, which sets the diacritic box and, through
 * SetOperatorOptions, which operator labels are enabled. The index box stays disabled until
 * PrepareForFile finds an index, and done keeps the dialog open on OK while a Boolean expression
 * fails to compile.
 */
#include "search/widgets/TagDlg.h"

#include "refstore/ReferenceFile.h"
#include "search/IndexState.h"
#include "search/SearchExpression.h"
#include "settings/SettingsStore.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/Headings.h"
#include "text/widgets/HelpViewer.h"
#include "text/widgets/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace cvx {

namespace {

// A label that inserts its operator when clicked; a disabled label takes no clicks.
class OperatorLabel : public QLabel {
public:
    // The callback is stored and run on each left-button press; the label shows only the text it
    // is given, which the caller cuts from the caption before its '|'.
    OperatorLabel(const QString& text, std::function<void()> clicked, QWidget* parent)
        : QLabel(text, parent), clicked_(std::move(clicked)) {
        // Drawn as links, so that they read as something to click.
        setForegroundRole(QPalette::Link);
        setCursor(Qt::PointingHandCursor);
        setToolTip(UiText(msg::SearchDialog::OperatorHint));
    }

protected:
    // Presses of any other button are ignored, and no press is passed on to QLabel.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            clicked_();
        }
    }

private:
    std::function<void()> clicked_;
};

// One operator label: its object name, its caption (label text, then '|' and, for field operators,
// what the field addresses), and the text that InsertOperator puts into the expression.
struct OperatorInfo {
    const char* name;
    MsgId caption;
    const char* inserted;
};

// By number - 1: the connectives and set words (1..5), the field operators (6..14, field codes
// 4..12 in that order), the list quantifiers and NOT (15..18) and NEAR (19).
constexpr std::array<OperatorInfo, 19> kOperators = {{
    {"Label13", msg::SearchDialog::AndLabel, " AND "},
    {"Label14", msg::SearchDialog::OrLabel, " OR "},
    {"Label15", msg::SearchDialog::XorLabel, " XOR "},
    {"Label21", msg::SearchDialog::TaggedLabel, " TAGGED "},
    {"Label22", msg::SearchDialog::LocatedLabel, " LOCATED "},
    {"Label3", msg::SearchDialog::IdLabel, " ID() "},
    {"Label4", msg::SearchDialog::AuLabel, " AU() "},
    {"Label5", msg::SearchDialog::TiLabel, " TI() "},
    {"Label7", msg::SearchDialog::YvpLabel, " YVP() "},
    {"Label6", msg::SearchDialog::SoLabel, " SO() "},
    {"Label8", msg::SearchDialog::EdLabel, " ED() "},
    {"Label9", msg::SearchDialog::PuLabel, " PU() "},
    {"Label10", msg::SearchDialog::CiLabel, " CI() "},
    {"Label11", msg::SearchDialog::AbLabel, " AB() "},
    {"Label16", msg::SearchDialog::NotLabel, " NOT() "},
    {"Label17", msg::SearchDialog::AnyLabel, " ANY() "},
    {"Label18", msg::SearchDialog::AllLabel, " ALL() "},
    {"Label19", msg::SearchDialog::NoneLabel, " NONE() "},
    {"LABEL_Near", msg::SearchDialog::NearLabel, " NEAR( , , xx) "},
}};

// AND, OR and XOR (1..3) may not begin an expression; TAGGED and LOCATED (4, 5) may.
constexpr int kLastConnective = 3;
// Numbers 6..14 are the field operators: they go in the right-hand columns and, with the index in
// use, are enabled by its field bits.
constexpr int kFirstField = 6;
constexpr int kLastField = 14;
// NEAR is put in only at the end of the text and is disabled whenever the index is used.
constexpr int kNear = 19;
// NEAR( , , xx) leaves the cursor where its first word goes.
constexpr int kNearCaretFromEnd = 8;
// The history holds at most 21 entries: SetExpressions stops filling there, and the drop-down
// shows that many without scrolling.
constexpr int kMaxHistoryEntries = 21;

// Maps a field operator's number to its bit in indexedFields_: AU() is number 7, so it tests bit
// 5.
int FieldOfLabel(int number) {
    return number - 2;
}

// NEAR( counts only at the start or after a blank, so text such as 'XNEAR(' leaves the index
// choice alone.
bool HasNear(const QString& text) {
    return text.startsWith(QLatin1String("NEAR(")) || text.contains(QLatin1String(" NEAR("));
}

// The text with an operator put in at the caret, and the caret after it.
struct Insertion {
    // The whole new edit text, or the old one unchanged when the operator cannot go at the caret.
    QString text;
    int caret = 0;
    bool refused = false; // a connective cannot begin an expression
};

// Connectives and TAGGED/LOCATED go between words: at the end, after a blank, or (the set words)
// at the start; never into a word.
Insertion InsertConnective(int number, const QString& text, int caret, const QString& inserted) {
    // Drops the leading blank for places where a blank is already there or nothing comes before: '
    // AND ' becomes 'AND '.
    const QString bare = QString(inserted).remove(0, 1);
    // Caret at the start: AND, OR and XOR are refused; TAGGED goes in front, giving 'TAGGED a'
    // with the caret at 7, after its blank.
    if (caret == 0) {
        if (number <= kLastConnective) {
            return {text, caret, true};
        }
        return {bare + text, static_cast<int>(bare.size())};
    }
    // Caret at the end of nonempty text: the operator is appended with both blanks, so 'a' becomes
    // 'a AND ' with the caret at 6.
    if (caret == text.size()) {
        return {text + inserted, static_cast<int>(text.size() + inserted.size())};
    }
    // Caret right after a blank: 'a |b' becomes 'a AND b' with the caret at 6, before b. Inside or
    // right after a word (but not at the end of the text) nothing changes, and refused stays
    // false, so there is no beep.
    if (text.at(caret - 1) == QLatin1Char(' ')) {
        return {QString(text).insert(caret, bare), caret + static_cast<int>(bare.size())};
    }
    return {text, caret};
}

// A field operator, quantifier or NOT encloses the word the caret is in, or opens at the end or
// at the start with the caret inside its parentheses.
Insertion InsertEnclosing(const QString& text, int caret, const QString& inserted) {
    const QString bare = QString(inserted).remove(0, 1);
    // At the start the operator goes in front and the caret lands just inside its parenthesis:
    // 'smith' becomes 'AU() smith' with the caret at 3.
    if (caret == 0) {
        return {bare + text, static_cast<int>(bare.indexOf(QLatin1Char('('))) + 1};
    }
    // After a blank there is no word to enclose: at the end of the text the full operator is
    // appended with the caret after it; between words nothing changes.
    if (text.at(caret - 1) == QLatin1Char(' ')) {
        if (caret == text.size()) {
            return {text + inserted, static_cast<int>(text.size() + inserted.size())};
        }
        return {text, caret};
    }
    // Otherwise the word around the caret is bounded by blanks; for 'a smith b' with the caret at
    // 4, start is 2 and end is 7, and a caret at the end of 'smith' gives 0 and 5.
    const int start = static_cast<int>(text.lastIndexOf(QLatin1Char(' '), caret - 1)) + 1;
    int end = static_cast<int>(text.indexOf(QLatin1Char(' '), caret));
    if (end < 0) {
        end = static_cast<int>(text.size());
    }
    // Keeps the name with its open parenthesis, 'AU(', and closes the word with ')': the result is
    // 'a AU(smith) b' with the caret at 11, just after ')'.
    const QString name = bare.left(bare.indexOf(QLatin1Char('(')) + 1);
    const QString enclosed = name + text.mid(start, end - start) + QLatin1Char(')');
    return {text.left(start) + enclosed + text.mid(end), start + static_cast<int>(enclosed.size())};
}

// The number must be 1..19, as it indexes kOperators: 1..5 go between words, 6..18 around a word,
// 19 (NEAR) only at the end.
Insertion InsertOperator(int number, const QString& text, int caret) {
    const QString inserted =
        QString::fromLatin1(kOperators[static_cast<std::size_t>(number - 1)].inserted);
    if (number < kFirstField) {
        return InsertConnective(number, text, caret, inserted);
    }
    if (number < kNear) {
        return InsertEnclosing(text, caret, inserted);
    }
    // NEAR anywhere but the end leaves the text as it is; at the end, 'x' becomes 'x NEAR( , , xx)
    // ', 16 characters, and the caret goes to 8, just before the first comma.
    if (caret != text.size()) {
        return {text, caret};
    }
    const QString result = text + inserted;
    return {result, static_cast<int>(result.size()) - kNearCaretFromEnd};
}

// Both history buttons start disabled; SetExpressions, ExpressionChanged and the remove and
// reinsert slots enable them when there is something to act on.
QToolButton* NewButton(QWidget* parent, const char* name, MsgId caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(UiText(caption));
    button->setToolTip(button->text());
    button->setEnabled(false);
    return button;
}

} // namespace

// The operator labels are built before SetIndexChecked runs below, since it enables and disables
// them through SetOperatorOptions and sets heading_.
TagDlg::TagDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTagDlg"));
    setWindowTitle(UiText(msg::RefWin::TagReferences));
    auto* layout = new QVBoxLayout(this);

    auto* caption = new QLabel(UiText(msg::SearchDialog::ExpressionCaption), this);
    expressions_ = new QComboBox(this);
    expressions_->setObjectName(QStringLiteral("ListBox1"));
    expressions_->setEditable(true);
    // NoInsert: pressing Return never adds an entry; within this dialog the list changes only
    // through SetExpressions and the remove and reinsert buttons.
    expressions_->setInsertPolicy(QComboBox::NoInsert);
    expressions_->setMaxVisibleItems(kMaxHistoryEntries);
    expressions_->setMinimumContentsLength(60);
    // The accessible name is the caption without its '&' mnemonic marker.
    expressions_->setAccessibleName(caption->text().remove(QLatin1Char('&')));
    caption->setBuddy(expressions_);
    // Lets eventFilter turn a double click in the text into OK.
    expressions_->lineEdit()->installEventFilter(this);
    removeOld_ = NewButton(this, "SpeedButton1", msg::SearchDialog::RemoveOldExpression);
    reinsert_ = NewButton(this, "SpeedButton2", msg::SearchDialog::ReinsertRemoved);
    auto* row = new QHBoxLayout;
    row->addWidget(expressions_, 1);
    row->addWidget(removeOld_);
    row->addWidget(reinsert_);
    layout->addWidget(caption);
    layout->addLayout(row);

    auto* operators = new QWidget(this);
    BuildOperatorLabels(operators);
    layout->addWidget(operators);

    useIndex_ = new QCheckBox(UiText(msg::Search::UseIndexedSearch), this);
    useIndex_->setObjectName(QStringLiteral("CHECK_UseIndexSearch"));
    ignoreDiacritic_ = new QCheckBox(UiText(msg::SearchDialog::IgnoreDiacritic), this);
    ignoreDiacritic_->setObjectName(QStringLiteral("CHECK_IgnoreDiacritic"));
    addToTagged_ = new QCheckBox(UiText(msg::SearchDialog::AddToTagged), this);
    addToTagged_->setObjectName(QStringLiteral("CHECK_AddToTagged"));
    addToTagged_->setToolTip(UiText(msg::SearchDialog::AddToTaggedHint));
    layout->addWidget(useIndex_);
    layout->addWidget(ignoreDiacritic_);
    layout->addWidget(addToTagged_);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("M_Message"));
    message_->setWordWrap(true);
    message_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(message_);

    layout->addWidget(NewDialogButtons(
        this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
        help::kTagReferences));

    connect(expressions_, &QComboBox::editTextChanged, this, &TagDlg::ExpressionChanged);
    connect(removeOld_, &QToolButton::clicked, this, &TagDlg::RemoveOldExpression);
    connect(reinsert_, &QToolButton::clicked, this, &TagDlg::ReinsertRemoved);
    connect(useIndex_, &QCheckBox::clicked, this, &TagDlg::UseIndexClicked);
    // Only user clicks on the diacritic box change ignoreDiacritics_; SetIndexChecked sets the box
    // with setChecked, which emits no clicked, so the user's choice survives an index switch.
    connect(ignoreDiacritic_, &QCheckBox::clicked, this,
            [this](bool checked) { ignoreDiacritics_ = checked; });

    // ignoreDiacritics_ is read before SetIndexChecked, which uses it to check the diacritic box.
    const SettingsStore store;
    ignoreDiacritics_ = store.ReadBool(Setting::NoDiac);
    // The box stays disabled until PrepareForFile finds an index, but its stored state is kept so
    // that it applies once enabled.
    useIndex_->setEnabled(false);
    useIndex_->setChecked(store.ReadBool(Setting::UseIdx));
    SetIndexChecked(useIndex_->isChecked());
    // Replaces the title and help context set above with those of tagging.
    SetPurpose(Purpose::Tag);
}

void TagDlg::SetPurpose(Purpose purpose) {
    // Indexed by the enum's value (Tag 0, Find 1, Locate 2), so the rows must stay in the enum's
    // order.
    static constexpr std::array<std::pair<MsgId, int>, 3> kPurposes = {{
        {msg::RefWin::TagReferences, help::kTagReferences},
        {msg::RefWin::GetReference, help::kFindReference},
        {msg::RefWin::LocateReferences, help::kLocateReferences},
    }};
    const auto& [caption, context] = kPurposes[static_cast<std::size_t>(purpose)];
    setWindowTitle(UiText(caption));
    SetHelpContext(*this, context);
    // The box shows only for tagging; AddToTagged also checks purpose_, so a box left checked from
    // an earlier tagging has no effect when finding or locating.
    addToTagged_->setVisible(purpose == Purpose::Tag);
    purpose_ = purpose;
}

bool TagDlg::AddToTagged() const {
    return purpose_ == Purpose::Tag && addToTagged_->isChecked();
}

// Stops at the first write that fails and returns its Outcome; the diacritic choice is then not
// written.
Outcome TagDlg::SaveChoices() const {
    SettingsStore store;
    if (Outcome r = store.WriteBool(Setting::UseIdx, useIndex_->isChecked()); !r) {
        return r;
    }
    return store.WriteBool(Setting::NoDiac, ignoreDiacritics_);
}

// Connectives on the left, the field operators with what they address on the right.
void TagDlg::BuildOperatorLabels(QWidget* panel) {
    // Column 0 holds the connectives, set words, quantifiers, NOT and NEAR; columns 1 and 2 hold
    // the field operators and what they address, column 2 taking the spare width.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* connectives = new QLabel(UiText(msg::SearchDialog::ConnectivesHeading), panel);
    heading_ = new QLabel(panel);
    heading_->setObjectName(QStringLiteral("TEXT_AvailableOperators"));
    MakeHeading(*connectives);
    MakeHeading(*heading_);
    grid->addWidget(connectives, 0, 0);
    grid->addWidget(heading_, 0, 1, 1, 2);
    int leftRow = 1;
    int rightRow = 1;
    // Labels are made in number order, so operators_[number - 1] is the label of operator number;
    // the lambda captures that number for OperatorClicked.
    for (int number = 1; number <= static_cast<int>(kOperators.size()); ++number) {
        const OperatorInfo& info = kOperators[static_cast<std::size_t>(number - 1)];
        const QString text = UiText(info.caption);
        auto* label = new OperatorLabel(
            text.section(QLatin1Char('|'), 0, 0), [this, number] { OperatorClicked(number); },
            panel);
        label->setObjectName(QString::fromLatin1(info.name));
        operators_.push_back(label);
        if (number >= kFirstField && number <= kLastField) {
            // The caption's text after its first '|' names what the field operator addresses.
            auto* addresses = new QLabel(text.section(QLatin1Char('|'), 1), panel);
            addresses->setBuddy(label);
            grid->addWidget(label, rightRow, 1);
            grid->addWidget(addresses, rightRow++, 2);
        } else {
            grid->addWidget(label, leftRow++, 0);
        }
    }
    grid->setColumnStretch(2, 1);
}

void TagDlg::SetExpressions(const std::vector<std::string>& history) {
    expressions_->clear();
    for (const std::string& entry : history) {
        // Entries after the first empty one, or after the 21st, are dropped; each is converted
        // from code page 1252.
        if (entry.empty() || expressions_->count() == kMaxHistoryEntries) {
            break;
        }
        expressions_->addItem(FromCp1252(entry));
    }
    // With entries, the first is selected and becomes the edit text; with none, the edit text is
    // emptied here.
    expressions_->setCurrentIndex(expressions_->count() > 0 ? 0 : -1);
    if (expressions_->count() == 0) {
        expressions_->setEditText({});
    }
    removeOld_->setEnabled(expressions_->count() > 0);
    // Clears any error message left from an earlier OK.
    message_->clear();
}

// The list as it stands after removals and reinsertions; the edit text is not added unless it
// already is an entry.
std::vector<std::string> TagDlg::Expressions() const {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(expressions_->count()));
    for (int i = 0; i < expressions_->count(); ++i) {
        entries.push_back(ToCp1252(expressions_->itemText(i)));
    }
    return entries;
}

void TagDlg::PrepareForFile(const TReferenceFile& file) {
    // State 0 means no usable index: the box is disabled and indexedFields_ keeps its earlier
    // value, which goes unused while the box is disabled. State 1 gives the plain caption, any
    // other nonzero state the incomplete-index one.
    const IndexOffer offer = OfferedIndex(file);
    useIndex_->setEnabled(offer.state != 0);
    if (offer.state != 0) {
        useIndex_->setText(UiText(offer.state == 1 ? msg::Search::UseIndexedSearch
                                                   : msg::Search::UseIndexedSearchIncomplete));
        indexedFields_ = offer.fields;
    }
    // Refreshes the diacritic box and the operator labels for the box's new enabled state.
    SetIndexChecked(useIndex_->isChecked());
}

std::string TagDlg::Expression() const {
    // currentText of an editable combo box is its edit text, so this is what was typed, which need
    // not be a history entry.
    return ToCp1252(expressions_->currentText());
}

// The index is used only when it is chosen and the file has one; the diacritic choice, NEAR and
// the field operators follow that, so a file without an index still offers them.
bool TagDlg::UseIndexedSearch() const {
    return useIndex_->isChecked() && useIndex_->isEnabled();
}

// OK keeps the dialog open while a Boolean expression does not compile, with the reason.
void TagDlg::done(int result) {
    // Only OK is checked; Cancel and other results close at once, and an expression that is not
    // Boolean is not compiled here.
    if (result == QDialog::Accepted) {
        const std::string text = Expression();
        CompiledExpression compiled;
        CompileError error;
        if (IsBooleanExpression(text) && !CompileExpression(text, compiled, error)) {
            // The error position is 0-based: position 4 is shown as 5, and the caret is put before
            // the fifth character.
            message_->setText(UiText(msg::SearchDialog::ExpressionError, Message(error.message),
                                     std::to_string(error.position + 1)));
            expressions_->setFocus();
            expressions_->lineEdit()->setCursorPosition(static_cast<int>(error.position));
            return;
        }
    }
    QDialog::done(result);
}

bool TagDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only double clicks in the line edit are consumed; accept() goes through done, so the compile
    // check still applies.
    if (watched == expressions_->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TagDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing clears userClickedIndex_, so the automatic index choice applies again after the
    // user overrode it in an earlier use.
    userClickedIndex_ = false;
    AdjustIndexToExpression(expressions_->currentText());
    expressions_->setFocus();
}

// An entry equal to the text is selected, so that it can be removed.
void TagDlg::ExpressionChanged(const QString& text) {
    message_->clear();
    // Only an exact, case-sensitive match selects an entry.
    const int found = expressions_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0 && found != expressions_->currentIndex()) {
        const int caret = expressions_->lineEdit()->cursorPosition();
        // On an editable box, setCurrentIndex rewrites the edit text and moves the caret; the
        // blocker keeps that from re-entering this slot, and the caret goes back to where the user
        // was typing.
        const QSignalBlocker quiet(expressions_);
        expressions_->setCurrentIndex(found);
        expressions_->lineEdit()->setCursorPosition(caret);
    }
    // Remove is enabled only while the text is an entry of the list.
    removeOld_->setEnabled(found >= 0);
    AdjustIndexToExpression(text);
}

// NEAR() cannot go through the index, and an expression with "!" words asks for it; the user's
// own click on the box wins.
void TagDlg::AdjustIndexToExpression(const QString& text) {
    // Nothing changes once the user has clicked the box since the dialog was shown, or while no
    // index is offered.
    if (!useIndex_->isEnabled() || userClickedIndex_) {
        return;
    }
    const bool nearUsed = HasNear(text);
    // NEAR unchecks the index; a word starting with '!' at the start or after a blank checks it,
    // unless NEAR is present too. 'AU(x) !smith' checks the box, 'a NEAR(b,c,2)' unchecks it.
    if (useIndex_->isChecked() && nearUsed) {
        SetIndexChecked(false);
    } else if (!useIndex_->isChecked() && !nearUsed &&
               (text.startsWith(QLatin1Char('!')) || text.contains(QLatin1String(" !")))) {
        SetIndexChecked(true);
    }
}

void TagDlg::UseIndexClicked() {
    // QCheckBox::clicked fires only on user action, after the box has toggled; passing its own
    // state to SetIndexChecked refreshes the controls that depend on it.
    userClickedIndex_ = true;
    SetIndexChecked(useIndex_->isChecked());
}

// Indexed search always ignores diacritics; otherwise the stored choice applies.
void TagDlg::SetIndexChecked(bool checked) {
    useIndex_->setChecked(checked);
    const bool indexed = UseIndexedSearch();
    ignoreDiacritic_->setEnabled(!indexed);
    // While indexed, the diacritic box is checked and disabled; with the index off it shows
    // ignoreDiacritics_ again.
    ignoreDiacritic_->setChecked(indexed || ignoreDiacritics_);
    SetOperatorOptions();
}

void TagDlg::SetOperatorOptions() {
    const bool indexed = UseIndexedSearch();
    heading_->setText(
        UiText(indexed ? msg::Search::IndexedFields : msg::Search::AvailableFieldOperators));
    for (int number = kFirstField; number <= kLastField; ++number) {
        // Without the index every field label is enabled; with it, only the fields the index
        // answers: TI() (number 8) needs bit 6 of indexedFields_.
        const bool answered = (indexedFields_ >> FieldOfLabel(number) & 1u) != 0;
        operators_[static_cast<std::size_t>(number - 1)]->setEnabled(!indexed || answered);
    }
    // kNear - 1 is 18, the index of NEAR's label.
    operators_[kNear - 1]->setEnabled(!indexed);
}

void TagDlg::OperatorClicked(int number) {
    QLineEdit* edit = expressions_->lineEdit();
    const Insertion done = InsertOperator(number, edit->text(), edit->cursorPosition());
    // A refused insertion beeps and leaves text and caret as they were.
    if (done.refused) {
        emit WarningBeep();
        return;
    }
    // setEditText emits editTextChanged, so ExpressionChanged runs before the caret is placed and
    // may select a matching entry or switch the index box.
    expressions_->setEditText(done.text);
    edit->setCursorPosition(done.caret);
    expressions_->setFocus();
}

// Removes the entry equal to the text, or else the selected one, and pushes its text onto removed_
// for ReinsertRemoved.
void TagDlg::RemoveOldExpression() {
    int index = expressions_->findText(expressions_->currentText(),
                                       Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        index = expressions_->currentIndex();
    }
    if (index < 0) {
        return;
    }
    removed_.push_back(expressions_->itemText(index));
    expressions_->removeItem(index);
    if (expressions_->count() > 0) {
        // The entry that moved into its place becomes selected and shown, or the new last entry
        // when the removed one was last.
        expressions_->setCurrentIndex(std::min(index, expressions_->count() - 1));
        expressions_->setEditText(expressions_->itemText(expressions_->currentIndex()));
    }
    removeOld_->setEnabled(expressions_->count() > 0);
    reinsert_->setEnabled(true);
}

// The most recent removal comes back first, appended at the end of the list rather than at its old
// place.
void TagDlg::ReinsertRemoved() {
    if (removed_.empty()) {
        return;
    }
    expressions_->addItem(removed_.back());
    removed_.pop_back();
    reinsert_->setEnabled(!removed_.empty());
}

} // namespace cvx
