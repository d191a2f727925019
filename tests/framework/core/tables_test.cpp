/*
 * Checks the parser that turns comma-separated text into rows keyed by their first field, and the
 * reader that loads such text from assets. The parser drops the first two lines as headers and
 * keeps the rest in file order. Parsing cases compare whole tables, so a lost, extra or reordered
 * row shows up just as a wrong field does.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/csv_helper.h"
#include "support/temp_assets.h"

namespace {

using vorn::CsvRow;
using vorn::CsvTable;
using vorn::ParseTable;
using Rows = std::vector<std::pair<std::string, CsvRow>>;

// Copies the rows out in iteration order, so comparing the result checks the order as well as the
// content.
Rows RowsOf(const CsvTable& table) { return Rows(table.begin(), table.end()); }

TEST(TableParsing, LinesRowsAndKeys) {
  struct Case {
    const char* name;
    std::string text;
    Rows rows;
  };
  // The key also stays in its row as field 0. Only the line feed splits lines, so a blank line in
  // text with carriage returns still holds one character and becomes a row keyed by it, while a
  // truly empty line is skipped.
  const Case cases[] = {
      {"line feeds, no extra row for the text's final line feed",
       "id,colour,price\nint,string,int\n1,Red,100\n2,Blue,5\n",
       {{"1", {"1", "Red", "100"}}, {"2", {"2", "Blue", "5"}}}},
      {"no final line feed", "h\nh\n1,Red,100", {{"1", {"1", "Red", "100"}}}},
      {"carriage returns stay in the last field; a blank line becomes a lone carriage return row",
       "h1\r\nh2\r\n1,Red,100\r\n\r\n2,Blue,5\r\n",
       {{"1", {"1", "Red", "100\r"}}, {"\r", {"\r"}}, {"2", {"2", "Blue", "5\r"}}}},
      {"a repeated key keeps its first row",
       "h\nh\n1,Red,100\n1,Blue,5\n2,Green,7\n",
       {{"1", {"1", "Red", "100"}}, {"2", {"2", "Green", "7"}}}},
      {"two lines only", "1,Red,100\n2,Blue,5", {}},
      {"two lines and a line feed", "1,Red,100\n2,Blue,5\n", {}},
      {"one line", "1,Red,100", {}},
      {"nothing", "", {}},
      {"empty lines are skipped, spaces are kept",
       "h\nh\n\n\n  \n a , b \n",
       {{"  ", {"  "}}, {" a ", {" a ", " b "}}}},
      {"empty fields are fields", "h\nh\na,,b,\n,x\n", {{"a", {"a", "", "b", ""}}, {"", {"", "x"}}}},
      {"file order of first occurrence",
       "h\nh\nb,1\na,2\nc,3\na,4\n",
       {{"b", {"b", "1"}}, {"a", {"a", "2"}}, {"c", {"c", "3"}}}},
      {"no quoting", "h\nh\nk,\"x,y\"\n", {{"k", {"k", "\"x", "y\""}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsOf(ParseTable(c.text)), c.rows) << c.name;
}

TEST(TableParsing, LookupByKey) {
  const CsvTable table = ParseTable("h\nh\n101,Hole_0,FF8000\n102,Hole_1,00FF00\n");
  EXPECT_EQ(table.size(), 2u);
  EXPECT_TRUE(table.ContainsKey("101"));
  EXPECT_FALSE(table.ContainsKey("103"));
  // Columns count from 0 with the key included, so index 1 is the field after the key.
  EXPECT_EQ(table["102"][1], "Hole_1");
  ASSERT_NE(table.Find("101"), nullptr);
  EXPECT_EQ((*table.Find("101"))[2], "FF8000");
  // For a missing key Find returns null while at throws, so a caller that expects gaps should use
  // Find or ask ContainsKey first.
  EXPECT_EQ(table.Find("103"), nullptr);
  EXPECT_THROW(table.at("103"), std::out_of_range);
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"101", "102"}));
}

TEST(TableReading, ReadsATextAssetByResourcePath) {
  testing_support::TempAssets assets;
  // The data row ends in a carriage return and a line feed, so its last field is read back as
  // FF8000 with the carriage return attached.
  assets.Write("Configs/Skin.csv", "id,prefab,colour\nstring,string,string\n101,Hole_0,FF8000\r\n");
  assets.Write("Configs/Language.txt", "key,zh,en\nh\nStart,开始,Start\n");
  // The path is given without an extension; the same call style finds the .csv file here and the
  // .txt file below.
  const CsvTable skins = vorn::CSVHelper::Read("Configs/Skin");
  EXPECT_EQ(RowsOf(skins), (Rows{{"101", {"101", "Hole_0", "FF8000\r"}}}));
  EXPECT_EQ(vorn::CSVHelper::Read("Configs/Language")["Start"][1], "开始");
}

TEST(TableReading, MissingAssetIsAnErrorForTheCaller) {
  testing_support::TempAssets assets;
  // A valid table lies in the same folder, so the failure below concerns the requested name and
  // not an empty folder.
  assets.Write("Configs/Skin.csv", "h\nh\n1,a\n");
  EXPECT_THROW(vorn::CSVHelper::Read("Configs/Missing"), vorn::MissingAssetError);
  // A table is a text asset: a template of that name is not one.
  assets.Write("Configs/Prefab.json", "{}");
  EXPECT_THROW(vorn::CSVHelper::Read("Configs/Prefab"), vorn::MissingAssetError);
}

}  // namespace
