// The topics of the manual: each context once, in the order of the numbers, each with a title in
// the catalogue.

#include "text/HelpTopics.h"

#include <gtest/gtest.h>

namespace cvx {
namespace {

TEST(HelpTopics, EveryContextOnceWithItsTitle) {
    int previous = -1;
    for (const HelpTopic& topic : HelpTopics()) {
        EXPECT_GT(topic.context, previous) << "contexts in order, each once";
        previous = topic.context;
        EXPECT_FALSE(Message(topic.title).empty()) << topic.context;
        ASSERT_TRUE(HelpTopicTitle(topic.context).has_value());
    }
    EXPECT_FALSE(HelpTopicTitle(4242).has_value());
}

} // namespace
} // namespace cvx
