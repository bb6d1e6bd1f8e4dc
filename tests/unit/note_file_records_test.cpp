// The record text the note writes and the way it reads a record back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/note_file.h"
#include "tests/unit/case_names.h"

namespace {

struct TextCase {
    std::vector<int> numbers;
    std::string text;
};

class RecordTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(RecordTextTest, JoinsDecimalFormsAndPadsTo22) {
    const TextCase& c = GetParam();
    std::string text;
    if (c.numbers.size() == 2) text = recordText({c.numbers[0], c.numbers[1]});
    else text = recordText({c.numbers[0], c.numbers[1], c.numbers[2]});
    EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordTextTest,
    testing::Values(
        TextCase{{100, 200, 16}, "100 200 16            "},   // the worked example's header
        TextCase{{5, 3}, "5 3                   "},           // and its cursor record
        TextCase{{0, 0}, "0 0                   "},
        TextCase{{-5, -32768, 1}, "-5 -32768 1           "},
        TextCase{{-32768, -32768, 9999991}, "-32768 -32768 9999991 "},   // the longest that fits
        TextCase{{-32768, -32768, 10000006}, "-32768 -32768 10000006 "}),
    cases::namedBy(&TextCase::text));

struct ReadCase {
    std::string line;
    std::vector<int> numbers;
};

class RecordNumbersTest : public testing::TestWithParam<ReadCase> {};

TEST_P(RecordNumbersTest, ReadsAsFarAsTheTextReads) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(recordNumbers(c.line, int(c.numbers.size())), c.numbers) << '"' << c.line << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordNumbersTest,
    testing::Values(
        ReadCase{"100 200 16            ", {100, 200, 16}},
        ReadCase{"-5 -7 1               ", {-5, -7, 1}},
        ReadCase{"0 0                   ", {0, 0}},
        ReadCase{"", {0, 0, 0}},                        // a line at the end of the file
        ReadCase{"xyz 12 31", {0, 12, 31}},             // no number at the start reads as 0
        ReadCase{"  7 +8 9", {7, 7, 8}},                // a blank removed first finds 7 again
        ReadCase{"12x 34", {12, 34}},                   // stops at what cannot continue it
        ReadCase{"2.6 -1.5 3", {3, -2, 3}},             // fractions to the nearest integer
        ReadCase{"123", {123, 0, 0}},                   // no blank after it: the rest reads 0
        ReadCase{"99999999999 1", {2147483647, 1}},     // beyond the integers: the largest
        ReadCase{"- 5", {0, 5}}),
    cases::namedBy(&ReadCase::line));

}  // namespace
