/*
 * Builds the dialog that asks how pseudo-citations are to be created, and keeps its parts in step.
 * It has six radio buttons for the style, an editable combo box for the text, two check boxes, two
 * sample labels and the buttons that close it. Choosing a style fills in or clears the text,
 * typing a text picks the style, and toggling skip enclosure counts as a change too. Every such
 * change redraws both samples from Option, OptionText and SkipEnclosure. The button that accepted
 * is recorded in forTagged_, and texts cross into the code page 1252 strings the citation code
 * uses.
 */
#include "documents/widgets/CreatePCsForm.h"

#include "documents/PseudoCitation.h"
#include "documents/PseudoCitationSample.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace cvx {

namespace {

// The options of the choices of PS_Style, in their order.
constexpr std::array<int, 6> kOptions = {kOptionNone, kOptionHide,    kOptionTextBefore,
                                         kOptionYear, kOptionAuthors, kOptionTextAfter};

// The captions are in the same order as kOptions. Each caption's index is also its radio button's
// id in style_, so kOptions[id] is a button's option and ChoiceOf maps back.
constexpr std::array<MsgId, 6> kStyleCaptions = {
    MsgId(msg::CreatePCs::NormalStyle), MsgId(msg::CreatePCs::HideCitation),
    MsgId(msg::CreatePCs::TextBefore),  MsgId(msg::CreatePCs::YearOnly),
    MsgId(msg::CreatePCs::AuthorsOnly), MsgId(msg::CreatePCs::TextAfter)};

// The index of an option in kOptions, which is the id of its radio button and, through the cast,
// its StyleChoice.
CreatePCsForm::StyleChoice ChoiceOf(int option) {
    const auto at = std::find(kOptions.begin(), kOptions.end(), option);
    return static_cast<CreatePCsForm::StyleChoice>(at - kOptions.begin());
}

} // namespace

CreatePCsForm::CreatePCsForm(int taggedCount, QWidget* parent)
    : QDialog(parent), several_(taggedCount > 1) {
    setObjectName(QStringLiteral("TCreatePCsForm"));
    setWindowTitle(UiText(msg::CreatePCs::Title));
    auto* layout = new QVBoxLayout(this);

    auto* group = new QGroupBox(UiText(msg::CreatePCs::StyleGroup), this);
    group->setObjectName(QStringLiteral("PS_Style"));
    auto* groupLayout = new QVBoxLayout(group);
    style_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < kStyleCaptions.size(); ++i) {
        auto* radio = new QRadioButton(UiText(kStyleCaptions[i]), group);
        radio->setObjectName(QStringLiteral("PS_Style%1").arg(i));
        // The id is the caption's index, which Option maps through kOptions.
        style_->addButton(radio, static_cast<int>(i));
        groupLayout->addWidget(radio);
    }
    layout->addWidget(group);

    auto* form = new QFormLayout;
    texts_ = new QComboBox(this);
    texts_->setObjectName(QStringLiteral("CB_PCTexts"));
    texts_->setEditable(true);
    // A typed text is not added to the list as a new entry.
    texts_->setInsertPolicy(QComboBox::NoInsert);
    // The suggestions are every message from SuggestCf to SuggestTable, taken as consecutive ids
    // in the CreatePCs list.
    for (int i = static_cast<int>(msg::CreatePCs::SuggestCf);
         i <= static_cast<int>(msg::CreatePCs::SuggestTable); ++i) {
        texts_->addItem(UiText(MsgId{MsgList::CreatePCs, i}));
    }
    // The dialog starts with no text, which matches the Normal style set at the end. This runs
    // before editTextChanged is connected, so TextTyped does not react to it.
    texts_->setEditText(QString());
    auto* textLabel = new QLabel(UiText(msg::CreatePCs::TextLabel), this);
    textLabel->setBuddy(texts_);
    form->addRow(textLabel, texts_);
    layout->addLayout(form);

    skipEnclosure_ = new QCheckBox(UiText(msg::CreatePCs::SkipEnclosure), this);
    skipEnclosure_->setObjectName(QStringLiteral("CHECK_SkipEnclosure"));
    firstInGroup_ = new QCheckBox(UiText(msg::CreatePCs::FirstInGroup), this);
    firstInGroup_->setObjectName(QStringLiteral("CHECK_FirstInGroup"));
    layout->addWidget(skipEnclosure_);
    layout->addWidget(firstInGroup_);

    auto* samples = new QFormLayout;
    sampleFormat_ = new QLabel(this);
    sampleFormat_->setObjectName(QStringLiteral("LABEL_SampleFormat"));
    sampleNumber_ = new QLabel(this);
    sampleNumber_->setObjectName(QStringLiteral("LABEL_SampleNumber"));
    samples->addRow(UiText(msg::CreatePCs::SampleAuthorYear), sampleFormat_);
    samples->addRow(UiText(msg::CreatePCs::SampleNumbered), sampleNumber_);
    layout->addLayout(samples);

    auto* buttons = new QHBoxLayout;
    auto* current = new QPushButton(UiText(msg::CreatePCs::CurrentRef), this);
    current->setObjectName(QStringLiteral("BTN_CurrentRef"));
    current->setDefault(true);
    auto* tagged =
        new QPushButton(UiText(msg::CreatePCs::TaggedRefs, std::to_string(taggedCount)), this);
    tagged->setObjectName(QStringLiteral("BTN_TaggedRefs"));
    // With no tagged references the button cannot be pressed, although its caption still shows the
    // count 0.
    tagged->setEnabled(taggedCount > 0);
    auto* cancel = new QPushButton(UiText(msg::SmallDialogs::Cancel), this);
    cancel->setObjectName(QStringLiteral("BTN_Cancel"));
    buttons->addWidget(NewDialogButtons(this, QDialogButtonBox::Help, help::kPseudoCitations));
    buttons->addStretch(1);
    buttons->addWidget(current);
    buttons->addWidget(tagged);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Both buttons accept. forTagged_ records which one was pressed, for the caller to read after
    // the dialog closes.
    connect(current, &QPushButton::clicked, this, [this] {
        forTagged_ = false;
        accept();
    });
    connect(tagged, &QPushButton::clicked, this, [this] {
        forTagged_ = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // idClicked is emitted only for a click, not for setChecked, so checking a button from code
    // never runs StyleChosen.
    connect(style_, &QButtonGroup::idClicked, this, &CreatePCsForm::StyleChosen);
    connect(texts_, &QComboBox::editTextChanged, this, &CreatePCsForm::TextTyped);
    connect(skipEnclosure_, &QCheckBox::toggled, this, &CreatePCsForm::UpdateSamples);
    SetStyle(Normal);
}

// The choice is used directly as a button id, which matches the ids given in the loop above.
void CreatePCsForm::SetStyle(StyleChoice choice) {
    style_->button(choice)->setChecked(true);
    UpdateSamples();
}

// Choosing a text option with a text of the other kind puts a suggestion of the right kind in;
// any other choice takes the text away.
void CreatePCsForm::StyleChosen(int choice) {
    const std::string text = OptionText();
    // setEditText emits editTextChanged, which runs TextTyped. The flag stops TextTyped from
    // choosing a style from the suggestion and overriding the one just clicked. For example, After
    // with an empty text puts SuggestFig in, Before with an empty text puts SuggestCf in, and
    // Before with a before-kind text keeps that text.
    settingText_ = true;
    if (choice == After && !IsTextAfter(text)) {
        texts_->setEditText(UiText(msg::CreatePCs::SuggestFig));
    } else if (choice == Before && (text.empty() || IsTextAfter(text))) {
        texts_->setEditText(UiText(msg::CreatePCs::SuggestCf));
    } else if (choice != Before && choice != After) {
        texts_->setEditText(QString());
    }
    settingText_ = false;
    style_->button(choice)->setChecked(true);
    UpdateSamples();
}

// A typed text chooses the style: one that begins with a blank, "," or ":" is written after the
// citation, any other before it, and no text means the normal style.
void CreatePCsForm::TextTyped(const QString& /*text*/) {
    if (!settingText_) {
        // Only text the user typed chooses the style. OptionForText gives the option, and ChoiceOf
        // turns it into the button id.
        style_->button(ChoiceOf(OptionForText(OptionText())))->setChecked(true);
    }
    UpdateSamples();
}

void CreatePCsForm::UpdateSamples() {
    const CitationSamples samples =
        SampleCitations(Option(), OptionText(), SkipEnclosure(), several_);
    sampleFormat_->setText(FromCp1252(samples.authorYear));
    sampleNumber_->setText(FromCp1252(samples.numbered));
}

int CreatePCsForm::Option() const {
    // checkedId is -1 while no button is checked, and that is read as the normal style.
    const int choice = style_->checkedId();
    return choice < 0 ? kOptionNone : kOptions[static_cast<std::size_t>(choice)];
}

std::string CreatePCsForm::OptionText() const {
    // currentText of an editable combo box is what stands in the edit field, typed or chosen.
    return ToCp1252(texts_->currentText());
}

bool CreatePCsForm::FirstInGroup() const {
    return firstInGroup_->isChecked();
}

bool CreatePCsForm::SkipEnclosure() const {
    return skipEnclosure_->isChecked();
}

} // namespace cvx
