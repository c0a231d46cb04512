// The page interface of windows with pages: each page loads and stores its own settings, the
// dialog's Help and F1 open the topic of the page shown, and a page that cannot store its
// settings keeps the dialog open on it.

#include "text/widgets/DialogPage.h"
#include "support/widgets/GuiTest.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace cvx {
namespace {

// A page with one choice, stored in `stored`; storing fails while `refuse` is set.
class ChoicePage : public DialogPage {
public:
    ChoicePage(QString title, int topic, bool& stored)
        : title_(std::move(title)), topic_(topic), stored_(stored) {
        box_ = new QCheckBox(this);
        box_->setObjectName(QStringLiteral("CHECK_Choice"));
        (new QVBoxLayout(this))->addWidget(box_);
    }
    QString Title() const override { return title_; }
    int HelpContext() const override { return topic_; }
    void Load() override { box_->setChecked(stored_); }
    Outcome Save() override {
        if (refuse) {
            return Outcome::Error("The choice cannot be stored.");
        }
        stored_ = box_->isChecked();
        return Outcome::Ok();
    }

    QCheckBox* box_ = nullptr;
    bool refuse = false;

private:
    QString title_;
    int topic_;
    bool& stored_;
};

using DialogPageTest = test::GuiTest;

TEST_F(DialogPageTest, PagesLoadStoreAndHaveTheirTopics) {
    bool first = true;
    bool second = false;
    PagedDialog dialog(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* one = new ChoicePage(QStringLiteral("One"), 1101, first);
    auto* two = new ChoicePage(QStringLiteral("Two"), 1102, second);
    dialog.AddPage(one, "Page_One");
    dialog.AddPage(two, "Page_Two");
    dialog.LoadPages();
    EXPECT_TRUE(one->box_->isChecked());
    EXPECT_FALSE(two->box_->isChecked());
    EXPECT_EQ(dialog.findChild<QTabWidget*>()->tabText(1), QStringLiteral("Two"));

    auto* help = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help);
    ASSERT_NE(help, nullptr);
    help->click();
    dialog.ShowPage(1);
    help->click();
    EXPECT_EQ(DialogSeams::HelpShown(), (std::vector<int>{1101, 1102}));

    // A page that cannot store its choice keeps the dialog open, on that page, and says why.
    one->box_->setChecked(false);
    two->box_->setChecked(true);
    two->refuse = true;
    dialog.ShowPage(0);
    dialog.accept();
    EXPECT_EQ(dialog.CurrentPage(), 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(DialogSeams::Messages().size(), 1U);
    EXPECT_EQ(DialogSeams::Messages()[0].text, QStringLiteral("The choice cannot be stored."));
    EXPECT_EQ(DialogSeams::Messages()[0].helpContext, 1102);
    two->refuse = false;
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
}

} // namespace
} // namespace cvx
