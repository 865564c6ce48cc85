// Conversion of a scale's text: std::stof's rules in the "C" locale, with subnormal results
// accepted, whatever locale the process is in.
#include "scale_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

#include "tests/support/comma_locale.h"

namespace {

struct Accepted {
    const char* text;
    std::uint32_t bits;
};

void PrintTo(const Accepted& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ScaleTextAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(ScaleTextAccepted, GivesNearestFloat) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(scaleFromText(GetParam().text)), GetParam().bits)
        << "text: " << GetParam().text;
}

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

INSTANTIATE_TEST_SUITE_P(Numbers, ScaleTextAccepted, ::testing::ValuesIn(kAccepted));

TEST(ScaleText, NanIsANumberToo) { EXPECT_TRUE(std::isnan(scaleFromText("nan"))); }

struct Rejected {
    const char* text;
    bool outOfRange;  // otherwise invalid_argument
};

void PrintTo(const Rejected& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ScaleTextRejected : public ::testing::TestWithParam<Rejected> {};

TEST_P(ScaleTextRejected, Throws) {
    if (GetParam().outOfRange) {
        EXPECT_THROW(scaleFromText(GetParam().text), std::out_of_range) << GetParam().text;
    } else {
        EXPECT_THROW(scaleFromText(GetParam().text), std::invalid_argument) << GetParam().text;
    }
}

const Rejected kRejected[] = {
    {"", false},      {"   ", false},         {"abc", false},    {"; 0.8", false}, {"-", false},
    {".", false},     {",8", false},          {"+-1", false},    {"-+1", false},   {"- 1", false},
    {"e5", false},    {"3.4028236e38", true}, {"1e39", true},    {"-1e39", true},  {"1e-50", true},
    {"-1e-50", true}, {"7e-46", true},        {"0x1p200", true},
};

INSTANTIATE_TEST_SUITE_P(Errors, ScaleTextRejected, ::testing::ValuesIn(kRejected));

TEST(ScaleText, StopsAtEmbeddedNul) {
    EXPECT_EQ(scaleFromText(std::string("0.25\0"
                                        "9",
                                        6)),
              0.25f);
}

TEST(ScaleText, ReportsWhereTheNumberEnds) {
    std::size_t end = 0;
    EXPECT_EQ(scaleFromText("  0.8 ; men", &end), 0.8f);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(scaleFromText("0,8", &end), 0.0f);
    EXPECT_EQ(end, 1u);
}

TEST(ScaleText, LeavesErrnoAsItWas) {
    errno = EDOM;
    EXPECT_THROW(scaleFromText("1e39"), std::out_of_range);
    EXPECT_EQ(errno, EDOM);
}

}  // namespace

// Another module of the process may switch the C runtime's locale; a scale still reads with a
// period, and every row of the tables converts exactly as it does in the "C" locale.
TEST(ScaleTextInCommaLocale, EveryRowConvertsAsInTheCLocale) {
    const test_support::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "no comma locale available (Debian: locales-all)";
    for (const Accepted& row : kAccepted) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(scaleFromText(row.text)), row.bits)
            << row.text << " in " << comma.name();
    }
    for (const Rejected& row : kRejected) {
        if (row.outOfRange) {
            EXPECT_THROW(scaleFromText(row.text), std::out_of_range) << row.text;
        } else {
            EXPECT_THROW(scaleFromText(row.text), std::invalid_argument) << row.text;
        }
    }
}

#ifndef _WIN32
// A thread of its own locale (uselocale) changes nothing either.
TEST(ScaleTextInCommaLocale, ThreadLocaleIsIgnored) {
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    ASSERT_NE(german, locale_t{}) << "no de_DE.UTF-8 locale (Debian: locales-all)";
    const locale_t previous = uselocale(german);
    ASSERT_EQ(std::strtof("0,5", nullptr), 0.5f) << "the thread's locale reads a comma";
    EXPECT_EQ(scaleFromText("0.8"), 0.8f);
    EXPECT_EQ(scaleFromText("0,8"), 0.0f);
    uselocale(previous);
    freelocale(german);
}
#endif

// Random texts over the characters a number is made of: the conversion agrees with the runtime's
// strtof in the "C" locale, the locale the tests start in (value, characters used, and which
// error), apart from the range rule for subnormals.
TEST(ScaleText, AgreesWithStrtofInTheCLocale) {
    ASSERT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
    std::mt19937 random(2026);
    const std::string alphabet = "0123456789..eEpPxX+-+-infatyINFATY() \t\n,abcdef";
    for (int round = 0; round < 100000; ++round) {
        std::string text(random() % 14, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];

        const char* begin = text.c_str();
        char* end = nullptr;
        errno = 0;
        const float expected = std::strtof(begin, &end);
        const bool rangeError = errno == ERANGE && (std::isinf(expected) || expected == 0.0f);
        try {
            std::size_t used = 0;
            const float got = scaleFromText(text, &used);
            ASSERT_NE(end, begin) << '"' << text << "\" has no number";
            ASSERT_FALSE(rangeError) << '"' << text << "\" is out of range";
            ASSERT_EQ(used, static_cast<std::size_t>(end - begin)) << '"' << text << '"';
            if (std::isnan(expected)) {
                ASSERT_TRUE(std::isnan(got) && std::signbit(got) == std::signbit(expected));
            } else {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected))
                    << '"' << text << '"';
            }
        } catch (const std::out_of_range&) {
            ASSERT_TRUE(rangeError) << '"' << text << '"';
        } catch (const std::invalid_argument&) {
            ASSERT_EQ(end, begin) << '"' << text << '"';
        }
    }
}
