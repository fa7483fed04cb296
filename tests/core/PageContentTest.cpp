#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/TPageContent.h"
#include "platform/io/TStringList.h"

namespace kelvo {
namespace {

TEST(PageContentTest, LinesEndInCrLfAndReadBackOneByOne) {
  TPageContent content;
  content.Add("q");
  content.AddOperator({1, 0.5L, -0.00004L}, "rg");
  content.AddOperator({}, "h");
  EXPECT_EQ(content.Text(), "q\r\n1 0.5 0 rg\r\nh\r\n");
  ASSERT_EQ(content.Count(), 3u);
  EXPECT_EQ(content[1], "1 0.5 0 rg");
  content.Add("");
  content.Add("S");
  EXPECT_EQ(content.Lines(), (std::vector<std::string>{"q", "1 0.5 0 rg", "h", "", "S"}));

  TPageContent moved = std::move(content);
  EXPECT_TRUE(content.Empty());
  EXPECT_EQ(content.Count(), 0u);
  content.Add("n");
  EXPECT_EQ(content.Lines(), std::vector<std::string>{"n"});
  EXPECT_EQ(moved.Count(), 5u);
}

// What the string list makes of the translated lines, one CR and the
// earlier lines when it is given that text: FollowWith must give the same
// bytes, lines with breaks of their own included.
TEST(PageContentTest, FollowWithGivesWhatTheStringListMakesOfTheJoinedText) {
  std::mt19937 random(7);
  const char pieces[] = {'a', 'q', ' ', '\r', '\n', '\0'};
  auto line = [&] {
    std::string text;
    const int length = static_cast<int>(random() % 5);
    // Most lines hold no break; some hold CR, LF or both anywhere.
    const int kinds = random() % 4 == 0 ? 6 : 3;
    for (int i = 0; i < length; ++i) text += pieces[random() % kinds];
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    TPageContent translated, earlier;
    TStringList translatedList, earlierList;
    for (int n = static_cast<int>(random() % 4); n > 0; --n) {
      const std::string l = line();
      translated.Add(l);
      translatedList.Add(l);
    }
    for (int n = static_cast<int>(random() % 3); n > 0; --n) {
      const std::string l = line();
      earlier.Add(l);
      earlierList.Add(l);
    }
    TStringList expected;
    expected.SetText(translatedList.Text() + '\r' + earlierList.Text());
    translated.FollowWith(earlier);
    ASSERT_EQ(translated.Text(), expected.Text()) << "round " << round;
  }
}

}  // namespace
}  // namespace kelvo
