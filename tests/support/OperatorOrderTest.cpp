#include "tests/support/OperatorOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::test {
namespace {

TEST(OperatorOrderTest, FaultsAndTheirLines) {
  struct Case {
    const char* name;
    std::string content;
    ContentExtent extent;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {"a clean page", "q\r\n1 0 0 RG\r\n0 0 m\r\n1 1 l\r\nS\r\n0 0 5 5 re\r\nW\r\nn\r\nBT\r\nET\r\nQ\r\n",
       ContentExtent::WholePage, {}},
      {"a colour between a path and its painting", "0 0 m\n1 1 l\n1 0 0 RG\nS\n", ContentExtent::Fragment,
       {"line 3: \"RG\" inside a path object (begun at line 1 by \"m\")"}},
      {"a level opened inside a path", "0 0 5 5 re\nq\nW\nn\nQ\n", ContentExtent::Fragment,
       {"line 2: \"q\" inside a path object (begun at line 1 by \"re\")"}},
      {"a segment after the clip", "0 0 m\n1 1 l\nW\n2 2 l\nn\n", ContentExtent::Fragment,
       {"line 4: \"l\" after the clip of a path object begun at line 1"}},
      {"operands of every kind are skipped",
       "[4 4] 0 d\n/F0 1 Tf\nBT\n(a (nested) \\) string) Tj\n<0041> Tj\n<< /MCID 0 >> BDC\nET\n",
       ContentExtent::Fragment, {}},
      {"text objects in pairs", "BT\nBT\nET\nET\n", ContentExtent::Fragment,
       {"line 2: \"BT\" inside a text object begun at line 1", "line 4: \"ET\" without \"BT\""}},
      {"no level inside a text object", "BT\nq\nQ\nET\n", ContentExtent::Fragment,
       {"line 2: \"q\" inside a text object begun at line 1", "line 3: \"Q\" inside a text object begun at line 1"}},
      {"a restore without its save", "q\nQ\nQ\n", ContentExtent::Fragment, {"line 3: \"Q\" without \"q\""}},
      {"levels and text left open at the end of a fragment", "q\nBT\n", ContentExtent::Fragment, {}},
      {"and at the end of a page", "q\r\nBT\r\n", ContentExtent::WholePage,
       {"line 3: a text object (\"BT\" at line 2) is not closed", "line 3: 1 \"q\" level(s) left open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OperatorOrderFaults(c.content, c.extent), c.faults);
  }
  EXPECT_TRUE(OperatorOrderIsValid(std::vector<std::string>{"q", "0 0 m", "1 1 l", "S"}));
  EXPECT_FALSE(OperatorOrderIsValid(std::vector<std::string>{"0 0 m", "2 w", "S"}));
}

}  // namespace
}  // namespace kelvo::test
