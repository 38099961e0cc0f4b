/*
 * Frees JSON documents of several shapes with FreeJsonSlice, a fixed budget of nodes per call, and
 * recounts the nodes after each call to see that the budget was kept.
 */
#include "engine/scene/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace sw {
namespace {

// A container counts as one node besides its contents, so [[], [{}]] has 4.
size_t CountNodes(const Json& j) {
  size_t n = 1;
  if (j.is_structured())
    for (const Json& child : j) n += CountNodes(child);
  return n;
}

TEST(FreeJsonSlice, FreesAnyShapeInBoundedSlices) {
  Json deep = 1;
  // Each round adds an array and a number, which makes 601 nodes.
  for (int i = 0; i < 300; ++i) deep = Json::array({deep, i});
  Json wide = Json::array();
  for (int i = 0; i < 500; ++i) wide.push_back({{"name", "E" + std::to_string(i)}, {"p", {1, 2}}});
  struct Case {
    const char* name;
    Json doc;
  };
  const Case cases[] = {
      {"scalar", 5},
      {"empty object", Json::object()},
      {"nested empties", Json::parse(R"({"a": [], "b": {}, "c": [[], [{}]]})")},
      {"deep", deep},
      {"wide", wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json doc = c.doc;
    const size_t budget = 7;
    size_t calls = 0;
    bool done = false;
    while (!done && calls < 100000) {
      size_t before = CountNodes(doc);
      done = FreeJsonSlice(doc, budget);
      ++calls;
      if (!done) {
        // An unfinished call must use its whole budget, so the loop always advances.
        EXPECT_EQ(CountNodes(doc), before - budget);
      }
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(doc.is_null() || doc.empty());
    // For "deep" this allows 601 / 7 + 1 = 86 calls.
    EXPECT_LE(calls, CountNodes(c.doc) / budget + 1);
  }
}

}  // namespace
}  // namespace sw
