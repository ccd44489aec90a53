/*
 * Parses small texts and compares the resulting tree, its printed form, or the message and place
 * of the exception. The text in kAnswer serves twice: whole, it must parse despite its trailing
 * commas and the word after it, and cut short at any point, it must be refused.
 */
#include <gtest/gtest.h>

#include "core/json_element.h"

namespace tavrine {
namespace {

const std::string kAnswer =
    R"( {"a": {"b": true, "s": "x\ny\u4e2d中"}, "n": -0.5, "list": [1 , "two", null, [],],} rest)";

TEST(JsonConvert, ReadsTheServiceDialect) {
  const auto root = JsonConvert::AnalysisJson(kAnswer);
  const JsonObject& object = *root->As<JsonObject>();
  EXPECT_EQ(root->ToString(), R"({"a":{"b":true,"s":"x\ny\u4e2d中"},"n":-0.5,"list":[1,two,null,[]]})");
  EXPECT_TRUE(object.GetValue<JsonBoolean>({"a", "b"})->value);
  EXPECT_EQ(object.GetArrayValue({"list"})->elements.size(), 4u);
  // A path that ends at another type, runs through a number or has no steps gives an empty result,
  // not an exception.
  EXPECT_FALSE(object.GetArrayValue({"a"}));
  EXPECT_FALSE(object.GetValue({"n", "b"}));
  EXPECT_FALSE(object.GetValue({}));
}

TEST(JsonConvert, ComparesByContentButStringsByIdentity) {
  const auto same = [](auto a, auto b) { return JsonConvert::AnalysisJson(a)->Equals(*JsonConvert::AnalysisJson(b)); };
  EXPECT_TRUE(same(R"({"a":[1,null],"b":true})", R"({"b":true,"a":[1.0,null]})"));
  EXPECT_FALSE(same("[1,2]", "[1]"));
  // Each parse makes its own string element, so equal text still compares unequal.
  EXPECT_FALSE(same(R"({"a":"x"})", R"({"a":"x"})"));
}

TEST(JsonConvert, NamesEachFaultAndItsPlace) {
  // The index counts characters, not bytes: 中 takes one place, so the colon after the repeated key
  // is at 10.
  const struct {
    std::string text, message;
    int index;
  } cases[] = {
      {"{a:1}", "不能识别的字符“a”！应为“\"”", 1},
      {R"({"中":1,"中":2})", "已经添加键值：“中”", 10},
      {R"({"a" 1})", "不能识别的字符“1”！", 5},
      {"[1e3]", "不能识别的字符“e”！", 2},
      {"[x]", "未知Element“x”应该为【[、{、\"、true、false、null】", 1},
      {"[\"a\n\"]", "传入的JSON字符串内容中不允许有换行！", 3},
      {R"(["\u12g4"])", "不是有效的Unicode字符！", 6},
      {"[\"\\", "未知的结尾！", 2},
      {"[trie]", "读取布尔值出错！", 3},
      {"[nul]", "读取null出错！", 4},
      {"[1.2.3]", "不能识别的数字类型！", 6},
      {std::string(100000, '['), "JSON nests too deeply", 512},
  };
  for (const auto& c : cases) {
    try {
      JsonConvert::AnalysisJson(c.text);
      ADD_FAILURE() << c.text;
    } catch (const JsonAnalysisException& error) {
      EXPECT_EQ(error.what(), c.message);
      EXPECT_EQ(error.index, c.index) << c.message;
    }
  }
}

TEST(JsonConvert, RefusesEveryCutText) {
  // The longest cut lacks just the outer closing brace; one character more would be a complete
  // object.
  for (size_t size = 0; size <= kAnswer.rfind('}'); ++size) {
    EXPECT_THROW(JsonConvert::AnalysisJson(kAnswer.substr(0, size)), JsonAnalysisException) << size;
  }
}

}  // namespace
}  // namespace tavrine
