// Temperatures and fuel consumption through the staged metrivo as a real process: the normal
// lookup by name and alias, `temp` with kelvin, and the Chinese refusals.
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// One row of the table: the words are passed to metrivo as its arguments in order, the process's
// standard output must equal out exactly, and err is only looked for as a substring of standard
// error.
struct Call {
    const char *name;
    std::vector<const char *> words;
    std::string out; // exact standard output
    int status;      // exit status
    const char *err; // part of standard error; "" where none is expected
};

// Status 3 marks a value the conversion refuses and 1 an unknown scale. RoundedOnce needs exact
// arithmetic: -17.8 × 9/5 + 32 = -32.04 + 32 = -0.04, with no binary residue in the printed text.
// KelvinAlias: 300 − 273.15 = 26.85.
const Call kCalls[] = {
    {"CelsiusToFahrenheitByName", {"37", "摄氏度", "华氏度"}, "98.6\n", 0, ""},
    {"RoundedOnce", {"-17.8", "℃", "℉"}, "-0.04\n", 0, ""},
    {"KelvinAlias", {"300", "K", "C"}, "26.85\n", 0, ""},
    {"ScalesCross", {"-40", "摄氏", "华氏"}, "-40\n", 0, ""},
    {"FuelByAlias", {"8", "L/100km", "mpg"}, "29.4018229166667\n", 0, ""},
    {"FuelKmPerLitre", {"12.5", "km/L", "L/100km"}, "8\n", 0, ""},
    {"Difference", {"1", "Δ℃", "Δ℉"}, "1.8\n", 0, ""},
    {"BelowAbsoluteZero", {"-300", "摄氏度", "开尔文"}, "", 3, "低于绝对零度"},
    {"ZeroFuel", {"0", "L/100km", "km/L"}, "", 3, "无穷大"},
    {"TempKelvin", {"temp", "300", "k"}, "26.85\n", 0, ""},
    {"TempKelvinUpper", {"temp", "0", "K"}, "-273.15\n", 0, ""},
    {"TempCelsiusStill", {"temp", "37", "c"}, "98.6\n", 0, ""},
    {"TempBelowAbsoluteZero", {"temp", "-500", "c"}, "", 3, "低于绝对零度"},
    {"TempBelowInKelvin", {"temp", "-1", "k"}, "", 3, "低于绝对零度"},
    {"TempUnknownScale", {"temp", "1", "x"}, "", 1, "k（开尔文）"},
};

// googletest finds this overload by argument-dependent lookup, so a failing row is reported by its
// name rather than as raw struct bytes.
void PrintTo(const Call &call, std::ostream *os) {
    *os << call.name;
}

class CliScale : public ::testing::TestWithParam<Call> {};

TEST_P(CliScale, AnswersAndExitStatus) {
    const Call &call = GetParam();
    QStringList args;
    // Each word is read as UTF-8 so the Chinese unit names reach the process intact.
    for (const char *word : call.words)
        args << QString::fromUtf8(word);
    const auto outcome = test::RunMetrivo(test::StagedMetrivo(), args);
    // Standard error is attached so a failed status shows the refusal that caused it.
    EXPECT_EQ(outcome.status, call.status) << outcome.err;
    EXPECT_EQ(outcome.out, call.out);
    // An empty err string means standard error must be entirely empty, not merely unchecked.
    if (*call.err == '\0')
        EXPECT_EQ(outcome.err, "");
    else
        EXPECT_NE(outcome.err.find(call.err), std::string::npos) << outcome.err;
}

// Test names come from the row names, so each name must be unique and made only of identifier
// characters.
INSTANTIATE_TEST_SUITE_P(Table, CliScale, ::testing::ValuesIn(kCalls),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
