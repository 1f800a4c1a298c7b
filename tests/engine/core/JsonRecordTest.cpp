/*
 * Checks the conversion of plain structs to JSON text and back. A struct lists its members in a
 * static Fields function, which passes each name and member to a visitor; the same list serves
 * both directions. Reading starts from a default-constructed record and overwrites just the
 * members it can use, so the member initialisers double as fallback values. Text that is not one
 * whole JSON object gives no record at all.
 */
#include "engine/core/JsonRecord.h"

#include <gtest/gtest.h>

using engine::JsonRecord;

namespace {

enum class Shade { Dark = 0, Light = 1 };

struct Inner {
    float x = 0;
    // Self is deduced, so one function can take a const record for writing and a mutable one for
    // reading.
    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("x", self.x);
    }
};

// The record of the class library's worked example, plus an enumeration, an optional list and a
// nested record.
struct Sample {
    int level = 1;
    float t = 0.3f;
    std::string name;
    std::vector<int> ids{1, 2};
    bool ok = true;
    Shade shade = Shade::Light;
    std::optional<std::vector<Inner>> inners;
    Inner inner;
    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // The order of these calls sets the order of the members in the text.
        visit("level", self.level);
        visit("t", self.t);
        visit("name", self.name);
        visit("ids", self.ids);
        visit("ok", self.ok);
        visit("shade", self.shade);
        visit("inners", self.inners);
        visit("inner", self.inner);
    }
};

TEST(JsonRecordTest, WritesMembersInDeclarationOrderWithShortFloats) {
    // The unset optional list is written as [], the enumeration as its number, and a whole float
    // keeps a ".0".
    EXPECT_EQ(JsonRecord::ToText(Sample{}),
              R"({"level":1,"t":0.3,"name":"","ids":[1,2],"ok":true,"shade":1,"inners":[],"inner":{"x":0.0}})");
    const struct {
        float value;
        const char* text;
    } floats[] = {{0.1f, "0.1"},   {30.0f, "30.0"},
                  {-0.0f, "-0.0"}, {1.0f / 3, "0.33333334"},
                  {47.5f, "47.5"}, {123456789.0f, "123456792.0"}};
    for (const auto& c : floats) EXPECT_EQ(JsonRecord::ToText(Inner{c.value}), std::string(R"({"x":)") + c.text + "}");
}

TEST(JsonRecordTest, ReadingKeepsDefaultsForMissingNullAndMistypedMembers) {
    // A wrong element spoils its whole list: [3,"x"] leaves ids at {1, 2} and does not keep the 3.
    // The unknown member is skipped with its nested content.
    const auto read = JsonRecord::FromText<Sample>(
        R"({"unknown":[1,{"a":2}],"level":"7","t":2.5,"name":null,"ids":[3,"x"],"ok":false,"shade":0,"inners":[{"x":1.5}]})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->level, 1);
    EXPECT_EQ(read->t, 2.5f);
    EXPECT_EQ(read->name, "");
    EXPECT_EQ(read->ids, (std::vector<int>{1, 2}));
    EXPECT_FALSE(read->ok);
    EXPECT_EQ(read->shade, Shade::Dark);
    ASSERT_TRUE(read->inners.has_value());
    ASSERT_EQ(read->inners->size(), 1u);
    EXPECT_EQ((*read->inners)[0].x, 1.5f);
}

struct Counts {
    // Starting at -1 tells an ignored member apart from one that was read as 0.
    int a = -1, b = -1, c = -1;
    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("a", self.a);
        visit("b", self.b);
        visit("c", self.c);
    }
};

TEST(JsonRecordTest, IntegersOutOfRangeAreIgnoredAndFractionsTruncate) {
    // 2147483648 is one more than the largest int, so a keeps its default, while -3.9 is cut
    // toward zero to -3.
    const auto read = JsonRecord::FromText<Counts>(R"({"a":2147483648,"b":-3.9,"c":1e300})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->a, -1);
    EXPECT_EQ(read->b, -3);
    EXPECT_EQ(read->c, -1);
}

TEST(JsonRecordTest, TextThatIsNoObjectGivesNone) {
    for (const char* text : {"", "[]", "3", "{", R"({"level":1} x)", "\"\xFF\"", "null"})
        EXPECT_FALSE(JsonRecord::FromText<Sample>(text).has_value()) << text;
}

TEST(JsonRecordTest, InvalidUtf8IsWrittenAsReplacementCharacters) {
    Sample sample;
    // The byte FF cannot occur in UTF-8; it is written as U+FFFD, so reading back gives the
    // replacement and not the original byte.
    sample.name = "a\xFFz";
    const std::string text = JsonRecord::ToText(sample);
    EXPECT_NE(text.find("a\xEF\xBF\xBDz"), std::string::npos);
    EXPECT_EQ(JsonRecord::FromText<Sample>(text)->name, "a\xEF\xBF\xBDz");
}

TEST(JsonRecordTest, FloatsRoundTripBitForBit) {
    // Includes the largest float, the smallest subnormal, and 16777217, which the literal itself
    // already rounds to 16777216.
    for (float f : {0.1f, 1.0f / 3, 1e-7f, 3.4028235e38f, 1e-45f, -2.5e-10f, 16777217.0f}) {
        const auto back = JsonRecord::FromText<Inner>(JsonRecord::ToText(Inner{f}));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->x, f);
    }
}

}  // namespace
