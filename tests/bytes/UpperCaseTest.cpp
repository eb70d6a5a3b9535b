// Upper-casing and comparing names beyond ASCII, alike on every platform:
// the letters glibc's C.UTF-8 capitalises, which Windows' own upper case
// partly leaves alone (final sigma, dotless i, titlecase digraphs, ...).

#include "platform/Text.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

TEST(UpperCase, CapitalisesLatinGreekAndCyrillicNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"straße_größe", "STRAßE_GRÖßE"}, // ß has no single capital: it stays
        {"çğıöşü", "ÇĞIÖŞÜ"},
        {"ǆungla ǅ", "ǄUNGLA Ǆ"},
        {"ſchön µ", "SCHÖN Μ"},
        {"λόγος ϐϑϕϖϰϱϵ", "ΛΌΓΟΣ ΒΘΦΠΚΡΕ"},
        {"ёлка_привет", "ЁЛКА_ПРИВЕТ"},
        {"ґанок їжак", "ҐАНОК ЇЖАК"},
        {"a\xFF" "b", "A\xFF" "B"}, // an invalid byte stays
    };
    for (const auto& [text, upper] : cases) {
        EXPECT_EQ(UpperCaseUnicode(text), upper) << text;
        EXPECT_TRUE(SameText(text, upper)) << text;
    }
    EXPECT_FALSE(SameText("Straße", "STRASSE"));
    EXPECT_FALSE(SameText("λόγος", "ΛΟΓΟΣ")); // the accent counts
}

} // namespace
} // namespace tabscribe::test
