// The indexing dialog: which fields go into the word index, of one file or of a file group; OK
// waits for a field and a target.

#include "search/widgets/IndexFileDlg.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"
#include "support/widgets/GuiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace cvx {
namespace {

class IndexFileDlgTest : public test::GuiTest {
protected:
    template <typename T> static T* Child(QObject& parent, const char* name) {
        auto* child = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    test::TempDir dir_;
};

TEST_F(IndexFileDlgTest, NeedsAFieldAndATarget) {
    const std::string refs = dir_.Write("refs.ref", test::NumberedFile(3));
    IndexFileDlg dialog;
    auto* single = Child<QRadioButton>(dialog, "RB_IndexCurFile");
    auto* group = Child<QRadioButton>(dialog, "RB_IndexFileGroup");
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // No reference window and no groups: nothing to index.
    dialog.SetFieldMask(0x100A0);
    EXPECT_FALSE(single->isEnabled());
    EXPECT_TRUE(group->isChecked());
    EXPECT_FALSE(ok->isEnabled());
    for (const char* name : {"CHECK_AuthorNames", "CHECK_YVP", "CHECK_FreeText"}) {
        EXPECT_TRUE(Child<QCheckBox>(dialog, name)->isChecked()) << name;
    }
    EXPECT_FALSE(Child<QCheckBox>(dialog, "CHECK_Title")->isChecked());

    dialog.SetFileName(refs);
    EXPECT_TRUE(single->isChecked());
    EXPECT_TRUE(dialog.SingleFileChosen());
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(Child<QPushButton>(dialog, "BTN_UncheckAll"), Qt::LeftButton);
    EXPECT_EQ(dialog.FieldMask(), 0U);
    EXPECT_FALSE(ok->isEnabled());
    QTest::mouseClick(Child<QPushButton>(dialog, "BTN_CheckAll"), Qt::LeftButton);
    EXPECT_EQ(dialog.FieldMask(), 0x11FF0U);
    EXPECT_TRUE(ok->isEnabled());
    Child<QCheckBox>(dialog, "CHECK_Abstract")->click();
    EXPECT_EQ(dialog.FieldMask(), 0x11FF0U & ~(1U << 12));

    // A name typed that names no file.
    auto* name = Child<QLineEdit>(dialog, "LABEL_CurFileName");
    name->clear();
    QTest::keyClicks(name, QString::fromStdString(dir_.File("missing.ref")));
    EXPECT_TRUE(single->isChecked());
    EXPECT_FALSE(ok->isEnabled());
}

} // namespace
} // namespace cvx
