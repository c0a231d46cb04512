// The document of an open reference file: a change of the file is a command object, and one that
// is refused leaves the document as it was; tags a search found replace the user's only when the
// user agrees; the document says what changed.

#include "shell/ReferenceDocument.h"
#include "refstore/ReferenceFile.h"
#include "refstore/ReferenceJobs.h"
#include "shell/DocumentCommands.h"
#include "shell/ProgramState.h"
#include "support/ReferenceText.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace cvx {
namespace {

class ReferenceDocumentTest : public ::testing::Test {
protected:
    // The document's watcher and timers want an application object while the test runs.
    int argc_ = 1;
    char name_[16] = "document_tests";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_{argc_, argv_};

    void SetUp() override {
        path_ = dir_.Write("refs.ref", test::NumberedFile(5));
        TReferenceFile file;
        ASSERT_TRUE(file.Open(path_).ok());
        ASSERT_TRUE(TagReferences(file, "2", true).ok()); // the user tagged reference 2
    }

    // The tags another program reads from the tag file.
    std::vector<int> SavedTags() const {
        TReferenceFile file;
        EXPECT_TRUE(file.Open(path_).ok());
        return file.TaggedSet().Members();
    }

    // Another program puts the references in the opposite order: the same count, other numbers.
    void ReverseOutside() const {
        std::string text;
        for (int i = 5; i >= 1; --i) {
            const std::string n = std::to_string(i);
            text += test::JournalBlock("Ref" + n, "Other, O.", "Moved " + n + ".",
                                       "2000 (1) pp 1-2", "Journal of Tests");
        }
        const std::filesystem::path written = dir_.Path() / "refs.new";
        std::ofstream(written, std::ios::binary) << text;
        std::filesystem::rename(written, path_);
    }

    test::TempDir dir_;
    std::string path_;
    ProgramState program_;
};

// The tag the user set just after another program reordered the file names a reference by its old
// number: the store refuses it, and nothing of it may stay to be saved by the next tag action.
TEST_F(ReferenceDocumentTest, ARefusedTagChangeLeavesTheDocumentAsItWas) {
    ReferenceDocument document(program_);
    ASSERT_TRUE(document.Open(path_, nullptr).ok());
    ASSERT_EQ(document.File().TaggedSet().Members(), std::vector<int>{1});
    ReverseOutside();

    RefSet tags = document.File().TaggedSet();
    tags.Set(3);
    const auto refused = SetTagsCommand::Chosen(tags);
    const Outcome outcome = document.Execute(*refused);
    ASSERT_FALSE(outcome.ok());
    EXPECT_NE(outcome.message().find("changed by another program"), std::string::npos)
        << outcome.message();
    // The file was mapped anew; the tags are those the file holds for its new text (none: the
    // tag file was saved for the old order), not the old numbers nor the refused one.
    EXPECT_EQ(document.File().TaggedCount(), 0);
    EXPECT_TRUE(SavedTags().empty());

    RefSet next = document.File().TaggedSet();
    next.Set(0);
    const auto accepted = SetTagsCommand::Chosen(next);
    ASSERT_TRUE(document.Execute(*accepted).ok());
    EXPECT_EQ(SavedTags(), std::vector<int>{0});
    EXPECT_EQ(document.File().TaggedSet().Members(), std::vector<int>{0});
}

// A change another program made is noticed when the document maps the file anew: the tags in
// memory were for the old numbers.
TEST_F(ReferenceDocumentTest, MappingAnewTakesTheTagsTheFileHolds) {
    ReferenceDocument document(program_);
    ASSERT_TRUE(document.Open(path_, nullptr).ok());
    int rowsChanged = 0;
    QObject::connect(&document, &ReferenceDocument::RowsChanged, [&] { ++rowsChanged; });
    ReverseOutside();
    ASSERT_TRUE(document.Refresh());
    EXPECT_EQ(document.File().TaggedCount(), 0);
    EXPECT_EQ(rowsChanged, 1);
}

TEST_F(ReferenceDocumentTest, TagsASearchFoundReplaceTheUsersOnlyWhenTheUserAgrees) {
    ReferenceDocument document(program_);
    ASSERT_TRUE(document.Open(path_, nullptr).ok());
    int asked = -1;
    bool agree = false;
    document.SetUntagQuestion([&](int untagged) {
        asked = untagged;
        return agree;
    });
    const auto find = [&](bool addToTagged) {
        SearchResult result;
        RefSet found;
        EXPECT_TRUE(document.FindTags("Ref3 OR Ref4", false, addToTagged, nullptr, result, found));
        // Finding alone changes nothing.
        EXPECT_EQ(document.File().TaggedSet().Members(), std::vector<int>{1});
        return found;
    };

    const auto replace = SetTagsCommand::Found(find(false));
    EXPECT_TRUE(document.Execute(*replace).aborted());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(document.File().TaggedSet().Members(), std::vector<int>{1});
    EXPECT_EQ(SavedTags(), std::vector<int>{1});

    // Added to the tagged references, nothing is lost: no question.
    asked = -1;
    const auto add = SetTagsCommand::Found(find(true));
    ASSERT_TRUE(document.Execute(*add).ok());
    EXPECT_EQ(asked, -1);
    EXPECT_EQ(SavedTags(), (std::vector<int>{1, 2, 3}));

    agree = true;
    SearchResult result;
    RefSet found;
    ASSERT_TRUE(document.FindTags("Ref4 OR Ref5", false, false, nullptr, result, found));
    const auto agreed = SetTagsCommand::Found(found);
    ASSERT_TRUE(document.Execute(*agreed).ok());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(SavedTags(), (std::vector<int>{3, 4}));
}

// Tags change without the rows, until the tagged-only list loses its last tag.
TEST_F(ReferenceDocumentTest, SaysWhetherTheTagsOrTheRowsChanged) {
    ReferenceDocument document(program_);
    ASSERT_TRUE(document.Open(path_, nullptr).ok());
    int tagsChanged = 0;
    int rowsChanged = 0;
    QObject::connect(&document, &ReferenceDocument::TagsChanged, [&] { ++tagsChanged; });
    QObject::connect(&document, &ReferenceDocument::RowsChanged, [&] { ++rowsChanged; });
    const auto some = SetTagsCommand::Chosen(RefSet(5, true));
    ASSERT_TRUE(document.Execute(*some).ok());
    EXPECT_EQ(tagsChanged, 1);
    EXPECT_EQ(rowsChanged, 0);
    ASSERT_TRUE(document.SetTaggedOnly(true));
    EXPECT_EQ(rowsChanged, 1);
    const auto none = SetTagsCommand::Chosen(RefSet(5));
    ASSERT_TRUE(document.Execute(*none).ok());
    EXPECT_FALSE(document.File().TaggedOnly());
    EXPECT_EQ(rowsChanged, 2);
    const auto deleting = std::make_unique<DeleteReferencesCommand>(std::vector<int>{2});
    ASSERT_TRUE(document.Execute(*deleting).ok());
    EXPECT_EQ(rowsChanged, 3);
    EXPECT_EQ(document.File().DeletedCount(), 1);
}

} // namespace
} // namespace cvx
