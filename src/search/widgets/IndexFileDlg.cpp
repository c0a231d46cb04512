/*
 * Builds and runs the indexing dialog: a target box (one file, typed or browsed, or a file group
 * from a combo box filled from the settings), ten field check boxes under three headings, and OK,
 * Cancel and Help. Ask presets the file and the fields, runs the dialog modally and copies back
 * the file, the field mask, the single-file choice and the group name, whatever the result;
 * SaveChoices then stores the group only for group runs. Every edit, radio toggle and box toggle
 * calls UpdateButtons, which enables OK only with at least one field checked and a usable target.
 * The constructor creates every control before LoadGroups and SetFileName run, since both read
 * them.
 */
#include "search/widgets/IndexFileDlg.h"

#include "settings/NameLists.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/FileDialogFilter.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/DialogSeams.h"
#include "text/widgets/Headings.h"
#include "text/widgets/Icons.h"
#include "text/widgets/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cvx {

namespace {

// One field's check box. bit is the field's number in the word index and its bit in the mask; 7 is
// the year-volume-pages line as requested, not its stored parts 13 to 15. name becomes the box's
// object name. heading is the grid column the box goes under.
struct FieldBox {
    int bit;
    const char* name;
    MsgId caption;
    int heading; // 0 primary, 1 secondary, 2 additional choices
};

// The fields in the order of their headings; the first three are the suggested mask.
constexpr std::array<FieldBox, 10> kFieldBoxes = {{
    {5, "CHECK_AuthorNames", msg::SmallDialogs::IndexAuthorNames, 0},
    {7, "CHECK_YVP", msg::SmallDialogs::IndexYvp, 0},
    {16, "CHECK_FreeText", msg::SmallDialogs::IndexFreeText, 0},
    {4, "CHECK_IdString", msg::SmallDialogs::IndexIdString, 1},
    {6, "CHECK_Title", msg::SmallDialogs::IndexTitle, 1},
    {8, "CHECK_Source", msg::SmallDialogs::IndexSource, 1},
    {9, "CHECK_Editor", msg::SmallDialogs::IndexEditor, 2},
    {10, "CHECK_Publ", msg::SmallDialogs::IndexPublisher, 2},
    {11, "CHECK_PublCity", msg::SmallDialogs::IndexCity, 2},
    {12, "CHECK_Abstract", msg::SmallDialogs::IndexAbstract, 2},
}};

// autoDefault is off, so a focused Check all or Uncheck all button does not become the default
// button, and Return still goes to OK.
QPushButton* NewButton(QWidget* parent, const char* name, MsgId caption, MsgId hint) {
    auto* button = new QPushButton(UiText(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(UiText(hint));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The choices are copied back even when the dialog is cancelled; only the return value tells OK
// from Cancel.
bool IndexFileDlg::Ask(QWidget* parent, Choices& choices) {
    IndexFileDlg dialog(parent);
    dialog.SetFileName(choices.file);
    dialog.SetFieldMask(choices.fields);
    const bool accepted = RunModal(dialog) == QDialog::Accepted;
    choices.file = dialog.FileName();
    choices.fields = dialog.FieldMask();
    choices.singleFile = dialog.SingleFileChosen();
    choices.group = dialog.GroupName();
    return accepted;
}

// Writes nothing and returns Ok for a single-file run or an empty group name, which GroupName
// gives when no group is listed; otherwise the store's own outcome is returned.
Outcome IndexFileDlg::SaveChoices(SettingsStore& store, const Choices& choices) {
    if (choices.singleFile || choices.group.empty()) {
        return Outcome::Ok();
    }
    return store.WriteText(Setting::LastFileGroup, choices.group);
}

IndexFileDlg::IndexFileDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TIndexFileDlg"));
    setWindowTitle(UiText(msg::SmallDialogs::IndexFileTitle));
    auto* layout = new QVBoxLayout(this);

    // What is indexed: one file, or the members of a group.
    auto* target = new QGroupBox(UiText(msg::SmallDialogs::PerformIndexingOn), this);
    target->setObjectName(QStringLiteral("GB_IndexTarget"));
    auto* targetGrid = new QGridLayout(target);
    single_ = new QRadioButton(UiText(msg::SmallDialogs::SingleFile), target);
    single_->setObjectName(QStringLiteral("RB_IndexCurFile"));
    fileName_ = new QLineEdit(target);
    fileName_->setObjectName(QStringLiteral("LABEL_CurFileName"));
    fileName_->setAccessibleName(UiText(msg::SmallDialogs::IndexFileName));
    fileName_->setMinimumWidth(320);
    auto* browse = new QToolButton(target);
    browse->setObjectName(QStringLiteral("SP_BrowseFile"));
    browse->setIcon(ProgramIcon(IconKind::Browse));
    browse->setToolTip(UiText(msg::SmallDialogs::BrowseFileHint));
    browse->setAccessibleName(UiText(msg::SmallDialogs::BrowseFileHint));
    group_ = new QRadioButton(UiText(msg::SmallDialogs::FileGroup), target);
    group_->setObjectName(QStringLiteral("RB_IndexFileGroup"));
    groups_ = new QComboBox(target);
    groups_->setObjectName(QStringLiteral("CB_FileGroups"));
    groups_->setToolTip(UiText(msg::SmallDialogs::FileGroupsHint));
    groups_->setAccessibleName(UiText(msg::SmallDialogs::FileGroupsHint));
    // Row 0 holds the single-file radio, the name and the browse button; row 1 holds the group
    // radio and the combo box spanning the last two columns. Column 1 takes the extra width.
    targetGrid->addWidget(single_, 0, 0);
    targetGrid->addWidget(fileName_, 0, 1);
    targetGrid->addWidget(browse, 0, 2);
    targetGrid->addWidget(group_, 1, 0);
    targetGrid->addWidget(groups_, 1, 1, 1, 2);
    targetGrid->setColumnStretch(1, 1);
    layout->addWidget(target);

    // The fields, under their three headings.
    auto* fieldGrid = new QGridLayout;
    // Only the primary heading has a tooltip; the empty QString of the other two leaves them
    // without one.
    const std::array<std::pair<MsgId, QString>, 3> headings = {{
        {msg::SmallDialogs::PrimaryChoices, UiText(msg::SmallDialogs::PrimaryChoicesHint)},
        {msg::SmallDialogs::SecondaryChoices, QString()},
        {msg::SmallDialogs::AdditionalChoices, QString()},
    }};
    // The next free row in each heading's column; row 0 holds the heading, so each column starts
    // at row 1.
    std::array<int, 3> rows{};
    for (std::size_t h = 0; h < headings.size(); ++h) {
        auto* heading = new QLabel(UiText(headings[h].first), this);
        heading->setToolTip(headings[h].second);
        MakeHeading(*heading);
        fieldGrid->addWidget(heading, 0, static_cast<int>(h));
        rows[h] = 1;
    }
    // fields_[i] belongs to kFieldBoxes[i], a pairing that SetFieldMask and FieldMask rely on. The
    // columns get 3, 3 and 4 boxes, so rows 1 to 4 are used.
    for (std::size_t i = 0; i < kFieldBoxes.size(); ++i) {
        const FieldBox& f = kFieldBoxes[i];
        auto* box = new QCheckBox(UiText(f.caption), this);
        box->setObjectName(QString::fromLatin1(f.name));
        connect(box, &QCheckBox::toggled, this, &IndexFileDlg::UpdateButtons);
        fieldGrid->addWidget(box, rows[static_cast<std::size_t>(f.heading)]++, f.heading);
        fields_[i] = box;
    }
    // Row 5 is the first row below the longest column, so the stretch keeps the boxes at the top
    // when the dialog grows.
    fieldGrid->setRowStretch(5, 1);
    layout->addLayout(fieldGrid);

    auto* checkAll = NewButton(this, "BTN_CheckAll", msg::SmallDialogs::CheckAll,
                               msg::SmallDialogs::CheckAllHint);
    auto* uncheckAll = NewButton(this, "BTN_UncheckAll", msg::SmallDialogs::UncheckAll,
                                 msg::SmallDialogs::UncheckAllHint);
    // All bits set: SetFieldMask reads only the ten bits of kFieldBoxes, so every box is checked
    // and the other bits are ignored.
    connect(checkAll, &QPushButton::clicked, this, [this] { SetFieldMask(0xFFFFFFFFu); });
    connect(uncheckAll, &QPushButton::clicked, this, [this] { SetFieldMask(0); });
    auto* buttons = NewDialogButtons(
        this, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
        help::kIndexFile);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(checkAll);
    bottom->addWidget(uncheckAll);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // textEdited fires only on the user's typing, not on setText, so SetFileName and Browse set
    // the radio states themselves. Emptying the name disables the single radio but leaves it
    // checked, so SingleFileChosen turns false and OK goes off.
    connect(fileName_, &QLineEdit::textEdited, this, [this] {
        single_->setEnabled(!fileName_->text().trimmed().isEmpty());
        if (single_->isEnabled()) {
            single_->setChecked(true);
        }
        UpdateButtons();
    });
    connect(browse, &QToolButton::clicked, this, &IndexFileDlg::Browse);
    // activated fires on a user's choice, even of the item already current, and selects the group
    // target.
    connect(groups_, &QComboBox::activated, this, &IndexFileDlg::GroupChanged);
    connect(single_, &QRadioButton::toggled, this, &IndexFileDlg::UpdateButtons);
    connect(group_, &QRadioButton::toggled, this, &IndexFileDlg::UpdateButtons);

    // These run last because SetFileName calls UpdateButtons, which reads every field box and ok_.
    // An empty name starts with the single radio disabled and the group radio checked.
    LoadGroups();
    SetFileName({});
}

// The groups of the settings, the one used last preselected.
void IndexFileDlg::LoadGroups() {
    // If no listed name equals the stored one byte for byte, the combo box keeps the current item
    // it took on the first addItem; if several match, the last one wins.
    const SettingsStore store;
    const std::string last = store.ReadText(Setting::LastFileGroup);
    groups_->clear();
    for (const std::string& name : FileGroupNames(store)) {
        groups_->addItem(FromCp1252(name));
        if (name == last) {
            groups_->setCurrentIndex(groups_->count() - 1);
        }
    }
}

// Unlike the typing handler, this does not trim: a name of blanks enables the single radio. The
// group radio is always enabled.
void IndexFileDlg::SetFileName(const std::string& name) {
    fileName_->setText(FromUtf8(name));
    single_->setEnabled(!name.empty());
    group_->setEnabled(true);
    (single_->isEnabled() ? single_ : group_)->setChecked(true);
    UpdateButtons();
}

std::string IndexFileDlg::FileName() const {
    return ToUtf8(fileName_->text().trimmed());
}

// A box whose state changes emits toggled, which calls UpdateButtons; the closing call covers a
// mask that changes nothing.
void IndexFileDlg::SetFieldMask(std::uint32_t mask) {
    for (std::size_t i = 0; i < kFieldBoxes.size(); ++i) {
        fields_[i]->setChecked(((mask >> kFieldBoxes[i].bit) & 1u) != 0);
    }
    UpdateButtons();
}

// For example, the three primary boxes give 0x20 | 0x80 | 0x10000 = 0x100A0, kDefaultIndexMask.
// Bit 7 stands for the year line as requested; StoredFieldMask turns it into the stored parts.
std::uint32_t IndexFileDlg::FieldMask() const {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kFieldBoxes.size(); ++i) {
        if (fields_[i]->isChecked()) {
            mask |= 1u << kFieldBoxes[i].bit;
        }
    }
    return mask;
}

// Both tests are needed, since emptying the name disables the single radio without unchecking it.
bool IndexFileDlg::SingleFileChosen() const {
    return single_->isChecked() && single_->isEnabled();
}

// The combo box's current text even when the single file is chosen; empty when no group is listed.
std::string IndexFileDlg::GroupName() const {
    return ToCp1252(groups_->currentText());
}

// An empty result, a cancelled file dialog, leaves the name and the radios as they were.
void IndexFileDlg::Browse() {
    const QString chosen = AskReferenceFileName(this, UiText(msg::FileOpen::ReferenceFileName));
    if (chosen.isEmpty()) {
        return;
    }
    fileName_->setText(chosen);
    single_->setEnabled(true);
    single_->setChecked(true);
    UpdateButtons();
}

void IndexFileDlg::GroupChanged() {
    group_->setChecked(true);
    UpdateButtons();
}

// For a single file, the trimmed name must name an existing regular file at the time of the call;
// relative names resolve against the current directory. For a group, the group radio must be
// checked and at least one group listed.
void IndexFileDlg::UpdateButtons() {
    const bool target = SingleFileChosen()
                            ? QFileInfo(fileName_->text().trimmed()).isFile()
                            : group_->isChecked() && group_->isEnabled() && groups_->count() > 0;
    ok_->setEnabled(FieldMask() != 0 && target);
}

} // namespace cvx
