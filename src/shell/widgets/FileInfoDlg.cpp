/*
 * Builds the file-properties dialog for one open reference file. A selectable file name heads it,
 * and a form below it gives the text size, the reference and deleted counts, the size of the file
 * with its companion files and the last-modified time. If the word index opens, three rows of word
 * counts from its header follow. Otherwise a notice label appears below the form in their place.
 * Each value label gets an object name so it can be found by name, and the Ok/Help buttons tie the
 * dialog to the file-properties help topic.
 */
#include "shell/widgets/FileInfoDlg.h"

#include "refstore/Companions.h"
#include "refstore/ReferenceFile.h"
#include "search/IndexState.h"
#include "search/ReferenceLines.h"
#include "search/WordIndex.h"
#include "text/HelpTopics.h"
#include "text/widgets/DialogButtons.h"
#include "text/widgets/QtText.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace cvx {

namespace {

// A count with the thousands separators of the user's locale and no decimals.
QString Count(qint64 n) {
    // QLocale() is the default locale at the time of the call. Example: 1234567 shows as 1,234,567
    // under a US English default.
    return QLocale().toString(n);
}

QString Bytes(qint64 n) {
    // The grouped count goes into the byte-count message as UTF-8 text, and the message supplies
    // the words around it.
    return UiText(msg::FileOpen::ByteCount, ToUtf8(Count(n)));
}

// Adds one caption and value row and returns the value label. The label has no parent until the
// form is placed in the dialog's layout, which then owns it.
QLabel* AddRow(QFormLayout* form, MsgId caption, const char* name, const QString& value) {
    auto* label = new QLabel(value);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    form->addRow(UiText(caption), label);
    return label;
}

} // namespace

FileInfoDlg::FileInfoDlg(const TReferenceFile& file, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFileInfoDlg"));
    setWindowTitle(UiText(msg::SmallDialogs::FilePropertiesTitle));
    auto* layout = new QVBoxLayout(this);
    const QString name = FromUtf8(file.FileName());
    auto* fileName = new QLabel(name, this);
    fileName->setObjectName(QStringLiteral("LABEL_FileName"));
    fileName->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(fileName);

    auto* form = new QFormLayout;
    // The modification time comes from the file system under the file's name, not from the
    // reference file object.
    const QFileInfo info(name);
    AddRow(form, msg::SmallDialogs::SizeLabel, "LABEL_SizeBytes",
           Bytes(static_cast<qint64>(file.TextSize())));
    AddRow(form, msg::SmallDialogs::ReferencesLabel, "LABEL_SizeRefs", Count(file.RefCount()));
    AddRow(form, msg::SmallDialogs::DeletedLabel, "LABEL_DeleteCount", Count(file.DeletedCount()));
    AddRow(form, msg::SmallDialogs::AssociatedLabel, "LABEL_SizeAllFiles",
           Bytes(static_cast<qint64>(TotalSize(FileSystem::Default(), file.FileName()))));
    AddRow(form, msg::SmallDialogs::ModifiedLabel, "LABEL_LastModifiedDate",
           QLocale().toString(info.lastModified(), QLocale::ShortFormat));

    // The figures of the word index come from its header; without a usable header a panel
    // stands in their place.
    FileSystem& fs = FileSystem::Default();
    WordIndex index;
    // Only IndexOpening::Opened counts as indexed. Any other result of opening leads to the notice
    // panel.
    const bool indexed = index.Open(fs, IndexFileOf(fs, file.FileName())) == IndexOpening::Opened;
    if (indexed) {
        const IndexHeader& header = index.Header();
        AddRow(form, msg::SmallDialogs::TotalWordsLabel, "LABEL_TotalWords",
               Count(header.totalWords));
        AddRow(form, msg::SmallDialogs::IndexedWordsLabel, "LABEL_IndexedWords",
               Count(header.distinctWords));
        // The author count is the word count of the Authors section. Any '.' in the formatted
        // number becomes a space, so a locale that groups thousands with dots shows 12 345 here,
        // not 12.345.
        AddRow(form, msg::SmallDialogs::AuthorNamesLabel, "LABEL_AuthorNames",
               Count(header.Section(static_cast<int>(FieldScope::Authors)).wordCount)
                   .replace(QLatin1Char('.'), QLatin1Char(' ')));
    }
    layout->addLayout(form);
    // The notice goes after the form, so a file without an index still shows its five file rows
    // above it.
    if (!indexed) {
        auto* noIndex = new QLabel(UiText(msg::SmallDialogs::NoValidIndex), this);
        noIndex->setObjectName(QStringLiteral("PANEL_NoIndex"));
        layout->addWidget(noIndex);
    }

    auto* buttons = NewDialogButtons(this, QDialogButtonBox::Ok | QDialogButtonBox::Help,
                                     help::kFileProperties);
    layout->addWidget(buttons);
}

} // namespace cvx
