// Conversion of a scale's text: std::stof's rules, with subnormal results accepted.
#include "scale_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(
    Numbers, ScaleTextAccepted,
    ::testing::Values(Accepted{"0.8", 0x3F4CCCCD}, Accepted{"0.5", 0x3F000000},
                      Accepted{"1", 0x3F800000}, Accepted{"1000", 0x447A0000},
                      Accepted{"0", 0x00000000}, Accepted{"-0", 0x80000000},
                      Accepted{"-1.5", 0xBFC00000}, Accepted{"+2.5", 0x40200000},
                      Accepted{".5", 0x3F000000}, Accepted{"  \t\n0.8", 0x3F4CCCCD},
                      Accepted{"0.8 ; comment", 0x3F4CCCCD}, Accepted{"0.8x", 0x3F4CCCCD},
                      Accepted{"0,8", 0x00000000}, Accepted{"1e-40", 0x000116C2},
                      Accepted{"1e-38", 0x006CE3EE}, Accepted{"8e-46", 0x00000001},
                      Accepted{"-1e-40", 0x800116C2}, Accepted{"0e-50", 0x00000000},
                      Accepted{"3.4028235e38", 0x7F7FFFFF}, Accepted{"0x1p-2", 0x3E800000},
                      Accepted{"inf", 0x7F800000}, Accepted{"-Infinity", 0xFF800000}));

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

INSTANTIATE_TEST_SUITE_P(Errors, ScaleTextRejected,
                         ::testing::Values(Rejected{"", false}, Rejected{"   ", false},
                                           Rejected{"abc", false}, Rejected{"; 0.8", false},
                                           Rejected{"-", false}, Rejected{".", false},
                                           Rejected{",8", false}, Rejected{"3.4028236e38", true},
                                           Rejected{"1e39", true}, Rejected{"-1e39", true},
                                           Rejected{"1e-50", true}, Rejected{"-1e-50", true},
                                           Rejected{"7e-46", true}));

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
