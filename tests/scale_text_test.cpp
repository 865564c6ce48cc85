// Conversion of a scale's text: std::stof's rules in the "C" locale, with subnormal results
// accepted, whatever locale the process is in.
#include "scale_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "tests/support/comma_locale.h"

namespace {

// A text that must convert, with the exact float expected. Bits rather than a float keep 0 and -0
// apart and leave no room for a rounding difference.
struct Accepted {
    const char* text;
    std::uint32_t bits;
};

void PrintTo(const Accepted& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ScaleTextAccepted : public ::testing::TestWithParam<Accepted> {};

// Always eight digits, so equal bits give equal text. With the prefix and the terminator it needs
// 11 of the 16 characters.
std::string bitsText(std::uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", bits);
    return text;
}

// The converted value's bits, or the error's name when there is none.
std::string outcome(std::string_view text) {
    const ScaleConversion conversion = convertScale(text);
    // Both errors return from inside the switch; only None leaves it, so the value is read only
    // when there is one.
    switch (conversion.error) {
        case ScaleError::NotANumber:
            return "not a number";
        case ScaleError::OutOfRange:
            return "out of range";
        case ScaleError::None:
            break;
    }
    return bitsText(std::bit_cast<std::uint32_t>(conversion.value));
}

// Comparing texts makes a failure show either the hexadecimal bits or the name of the error.
TEST_P(ScaleTextAccepted, GivesNearestFloat) {
    EXPECT_EQ(outcome(GetParam().text), bitsText(GetParam().bits)) << "text: " << GetParam().text;
}

// Conversion takes the longest leading number and ignores the rest: "1e" is 1 because the exponent
// has no digits, "0x" is the 0 before the x, and "infinit" is "inf". At the low end, 8e-46 is just
// over half the smallest subnormal (about 1.4e-45) and rounds up to bit pattern 1. "0e-50" is a
// true zero, not an underflow.
const Accepted kAccepted[] = {
    {"0.8", 0x3F4CCCCD},
    {"0.5", 0x3F000000},
    {"1", 0x3F800000},
    {"1000", 0x447A0000},
    {"0", 0x00000000},
    {"-0", 0x80000000},
    {"-1.5", 0xBFC00000},
    {"+2.5", 0x40200000},
    {".5", 0x3F000000},
    {"5.", 0x40A00000},
    {"  \t\n\v\f\r0.8", 0x3F4CCCCD},
    {"0.8 ; comment", 0x3F4CCCCD},
    {"0.8x", 0x3F4CCCCD},
    {"0,8", 0x00000000},
    {"1e-40", 0x000116C2},
    {"1e-38", 0x006CE3EE},
    {"8e-46", 0x00000001},
    {"-1e-40", 0x800116C2},
    {"0e-50", 0x00000000},
    {"1e", 0x3F800000},
    {"3.4028235e38", 0x7F7FFFFF},
    {"0x1p-2", 0x3E800000},
    {"0X1P-2", 0x3E800000},
    {"-0x1p-2", 0xBE800000},
    {"+0x.8", 0x3F000000},
    {"0x", 0x00000000},
    {"0x-1", 0x00000000},
    {"0xg", 0x00000000},
    {"inf", 0x7F800000},
    {"infinit", 0x7F800000},
    {"-Infinity", 0xFF800000},
};

// The cases are numbered, since texts such as "-1.5" cannot serve as test names.
INSTANTIATE_TEST_SUITE_P(Numbers, ScaleTextAccepted, ::testing::ValuesIn(kAccepted));

// Kept out of the table because a NaN has many bit patterns and compares unequal even to itself.
TEST(ScaleText, NanIsANumberToo) {
    const ScaleConversion nan = convertScale("nan");
    EXPECT_EQ(nan.error, ScaleError::None);
    EXPECT_TRUE(std::isnan(nan.value));
}

struct Rejected {
    const char* text;
    ScaleError error;
};

void PrintTo(const Rejected& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ScaleTextRejected : public ::testing::TestWithParam<Rejected> {};

TEST_P(ScaleTextRejected, GivesTheError) {
    const ScaleConversion conversion = convertScale(GetParam().text);
    EXPECT_EQ(conversion.error, GetParam().error) << GetParam().text;
    // This holds for range errors too, where strtof would move its end pointer past the digits.
    EXPECT_EQ(conversion.end, 0u) << "no number, no characters used";
}

constexpr ScaleError kNoNumber = ScaleError::NotANumber;
constexpr ScaleError kRange = ScaleError::OutOfRange;

const Rejected kRejected[] = {
    {"", kNoNumber},    {"   ", kNoNumber},  {"abc", kNoNumber}, {"; 0.8", kNoNumber},
    {"-", kNoNumber},   {".", kNoNumber},    {",8", kNoNumber},  {"+-1", kNoNumber},
    {"-+1", kNoNumber}, {"- 1", kNoNumber},  {"e5", kNoNumber},  {"3.4028236e38", kRange},
    {"1e39", kRange},   {"-1e39", kRange},   {"1e-50", kRange},  {"-1e-50", kRange},
    {"7e-46", kRange},  {"0x1p200", kRange},
};

INSTANTIATE_TEST_SUITE_P(Errors, ScaleTextRejected, ::testing::ValuesIn(kRejected));

TEST(ScaleText, StopsAtEmbeddedNul) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the NUL inside the text. A conversion that skipped it would read 0.259
    // and give other bits.
    EXPECT_EQ(outcome("0.25\0"
                      "9"sv),
              bitsText(0x3E800000));
    // The literal is split because "\00.25" would take the first 0 into the octal escape and lose
    // it from the text.
    EXPECT_EQ(outcome("\0"
                      "0.25"sv),
              "not a number");
}

// The end counts from the start of the text, leading blanks included: two blanks and three
// characters give 5. For "0,8" an end of 1 shows that the zero came from a number cut short at the
// comma.
TEST(ScaleText, ReportsWhereTheNumberEnds) {
    const ScaleConversion men = convertScale("  0.8 ; men");
    EXPECT_EQ(men.value, 0.8f);
    EXPECT_EQ(men.end, 5u);
    const ScaleConversion comma = convertScale("0,8");
    EXPECT_EQ(comma.value, 0.0f);
    EXPECT_EQ(comma.end, 1u);
}

// EDOM is a value that an overflow does not produce: strtof reports ERANGE, so a leaked error
// would replace it.
TEST(ScaleText, LeavesErrnoAsItWas) {
    errno = EDOM;
    EXPECT_EQ(convertScale("1e39").error, ScaleError::OutOfRange);
    EXPECT_EQ(errno, EDOM);
}

}  // namespace

// Another module of the process may switch the C runtime's locale; a scale still reads with a
// period, and every row of the tables converts exactly as it does in the "C" locale.
TEST(ScaleTextInCommaLocale, EveryRowConvertsAsInTheCLocale) {
    const test_support::CommaLocale comma;
    // Without a comma locale the loops would pass and prove nothing.
    ASSERT_TRUE(comma.active()) << "no comma locale available (Debian: locales-all)";
    // Walks the tables in one test so that a single locale switch covers all rows. "0,8" must
    // still stop at the comma and give 0.
    for (const Accepted& row : kAccepted) {
        EXPECT_EQ(outcome(row.text), bitsText(row.bits)) << row.text << " in " << comma.name();
    }
    for (const Rejected& row : kRejected) {
        EXPECT_EQ(convertScale(row.text).error, row.error) << row.text << " in " << comma.name();
    }
}

#ifndef _WIN32
// A thread of its own locale (uselocale) changes nothing either.
TEST(ScaleTextInCommaLocale, ThreadLocaleIsIgnored) {
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    ASSERT_NE(german, locale_t{}) << "no de_DE.UTF-8 locale (Debian: locales-all)";
    // Keeps the thread's former locale, which is put back at the end.
    const locale_t previous = uselocale(german);
    // Shows that the switch took effect, since the checks below mean something only if the runtime
    // itself now reads a comma.
    ASSERT_EQ(std::strtof("0,5", nullptr), 0.5f) << "the thread's locale reads a comma";
    EXPECT_EQ(outcome("0.8"), bitsText(0x3F4CCCCD));
    EXPECT_EQ(outcome("0,8"), bitsText(0x00000000));
    // Must come before freelocale, as a locale still in use by a thread may not be freed.
    uselocale(previous);
    freelocale(german);
}
#endif

// Random texts over the characters a number is made of: the conversion agrees with the runtime's
// strtof in the "C" locale, the locale the tests start in (value, characters used, and which
// error), apart from the range rule for subnormals.
TEST(ScaleText, AgreesWithStrtofInTheCLocale) {
    // The strtof used as reference follows the current locale, so the comparison is valid only in
    // "C". Passing a null pointer asks for the locale without changing it.
    ASSERT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(2026);
    const std::string alphabet = "0123456789..eEpPxX+-+-infatyINFATY() \t\n,abcdef";
    for (int round = 0; round < 100000; ++round) {
        // Lengths run from 0 to 13, so the empty text is covered as well.
        std::string text(random() % 14, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];

        const char* begin = text.c_str();
        char* end = nullptr;
        // strtof sets errno on an error but does not clear it on success, so an old ERANGE would
        // count against this text.
        errno = 0;
        const float expected = std::strtof(begin, &end);
        // A runtime may also report ERANGE for a subnormal such as 1e-40, which convertScale
        // accepts. Only an infinite or zero result counts as out of range here; a written "inf" or
        // "0" sets no error.
        const bool rangeError = errno == ERANGE && (std::isinf(expected) || expected == 0.0f);
        const ScaleError expectedError = end == begin ? ScaleError::NotANumber
                                         : rangeError ? ScaleError::OutOfRange
                                                      : ScaleError::None;
        const ScaleConversion got = convertScale(text);
        ASSERT_EQ(got.error, expectedError) << '"' << text << '"';
        // After an error there is no value to compare, and the end differs from strtof's for range
        // errors.
        if (got.error != ScaleError::None) continue;
        ASSERT_EQ(got.end, static_cast<std::size_t>(end - begin)) << '"' << text << '"';
        if (std::isnan(expected)) {
            // Only the sign of a NaN is compared, not its remaining bits.
            ASSERT_TRUE(std::isnan(got.value) && std::signbit(got.value) == std::signbit(expected));
        } else {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got.value),
                      std::bit_cast<std::uint32_t>(expected))
                << '"' << text << '"';
        }
    }
}
