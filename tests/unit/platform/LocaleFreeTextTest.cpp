// Numbers are written and read as the "C" locale writes and reads them, also
// after the host has switched to a locale with a decimal comma: the C
// library in the "C" locale is the reference for every case.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "decimal_comma_locale.h"
#include "locale_free_format.h"
#include "locale_free_number.h"

namespace {

using Writer = std::function<int(char*, size_t)>;

// Compares the locale-free writer and reader with the C library, case by case. Each comparison
// runs in two passes: reference results are taken while the process is still in the "C" locale,
// then the same cases are repeated under a decimal comma and held against those stored references.
// The order matters, because after the switch the C library itself writes and reads commas and can
// no longer serve as the reference. A separate test covers the check for numbers that are not
// finite.
struct FormatCase {
    const char* what;
    Writer c;     // the C library's snprintf
    Writer ours;  // locale_free::Snprintf
};

// The argument list is used three times: as text for the failure message, and as the arguments of
// both writers. Format and values therefore cannot drift apart between the two.
#define FORMAT_CASE(...)                                                                      \
    FormatCase {                                                                              \
#__VA_ARGS__, [=](char* b, size_t n) { return std::snprintf(b, n, __VA_ARGS__); }, [= \
        ](char* b, size_t n) { return locale_free::Snprintf(b, n, __VA_ARGS__); }             \
    }

// Built once and kept, so index i means the same case in CReferences and in ExpectAsReferences.
const std::vector<FormatCase>& FormatCases() {
    static const std::vector<FormatCase> cases = {
        // The command and log formats of the library and the simulator.
        FORMAT_CASE("AB_FREQ_SET:%u:%u=%.2f", 5u, 0u, 2412.0),
        FORMAT_CASE("AB_MLT_SETUP:%d=%.2f,%d,%.2f,%d,%.2f,%d,%.2f,%d", 5, -19.0, 2412, 0.005, 2412,
                    -0.004, 2412, 12.345, 2412),
        FORMAT_CASE("L1_SAMPLING_TRIG_VSA_GAP_TIMEOUT=%0.6f", 33.0 / 1000000.0),
        FORMAT_CASE("PD_DAC_SET:%u:%u=%.4f", 1u, 3u, 1.23456),
        FORMAT_CASE("%u,%u,%u,%u,%.2f,%.2f,%.2f,%.2f", 1u, 2u, 3u, 4u, 0.15, -0.25, 1.0, 0.0),
        FORMAT_CASE("HXV-MW : %s, %5u, %f\n", "PWR_SET", 7u, -60.5),
        FORMAT_CASE("HXV TX : %-60s %5u ms\n", "AB_GAIN_SET:5:1=-20.00", 12u),
        FORMAT_CASE("HXV RX : %-60.60s\n", "a reply"),
        FORMAT_CASE("%4.f %4.f %4.f", 123.5, 2.5, -3.5),
        FORMAT_CASE("%6.2f|%-8.1f|%08.2f|% f|%+.1f", -3.14159, 1.25, -1.5, 1.0, 0.04),
        FORMAT_CASE("%10.1f %12.2f %9.1f", 1e15, -0.005, 99.95),
        FORMAT_CASE("%f %.0f %.1f %.3f", 1e300, 0.5, 0.05, 2.0005),
        // Exponent, shortest and hexadecimal forms.
        FORMAT_CASE("%e %+.1e %E %.0e %e", 12345.678, 12345.678, 0.000123, 5e-324, 0.0),
        FORMAT_CASE("%g %g %g %g %g %G", 100000.0, 1e6, 0.0001, 1e-5, 123.456, 1e-10),
        FORMAT_CASE("%.15g %.17g %.6g %g", 0.1, 0.1, 2412.0, -0.0),
        FORMAT_CASE("%#g %#.3g %#g %#g %#.0f %#.0e", 1.0, 1.0, 0.0001, 123456789.0, 3.0, 3.0),
        FORMAT_CASE("%a %.3a %A %a", 1.5, 1.0 / 3.0, 255.5, 0.0),
        // Not numbers, and widths and precisions from the arguments.
        FORMAT_CASE("%f %5.1f %F %010f %+f", INFINITY, -INFINITY, NAN, INFINITY, NAN),
        FORMAT_CASE("%*.*f|%-*d|%.*s|%*g", 9, 3, 2.5, 6, 42, 3, "abcdef", -8, 0.5),
        FORMAT_CASE("%Lf %.3Le", 2412.5L, -1.0L / 3.0L),
        // Integers, characters and texts go through as the C library writes them.
        FORMAT_CASE("%d %i %u %x %X %#o %05d %+d % d", -12, 34, 4000000000u, 255u, 255u, 8u, -7, 3,
                    4),
        FORMAT_CASE("%hhd %hhu %hu %ld %lld %llu %zu %jd %td %c%c %s %%",
                    static_cast<signed char>(-56), static_cast<unsigned char>(200),
                    static_cast<unsigned short>(65000), -5L, -1LL, 18446744073709551615ull,
                    sizeof(double), static_cast<intmax_t>(-9), static_cast<ptrdiff_t>(-3), 'o', 'k',
                    "text"),
    };
    return cases;
}

// The text of `write` into a buffer of `size` bytes (none for 0), and its result.
std::string Written(const Writer& write, size_t size, int* result) {
    // The extra byte keeps the vector from being empty at size 0, and the '#' filling makes bytes
    // a writer skipped visible in the text.
    std::vector<char> buffer(size + 1, '#');
    *result = write(size > 0 ? buffer.data() : nullptr, size);
    // At size 0 the writer gets a null pointer and may only report the length, so there is no text
    // to read back.
    return size > 0 ? std::string(buffer.data()) : std::string();
}

struct Reference {
    std::string text;
    // As with snprintf, the length of the full text even when the buffer cut it.
    int result;
};

// The C library's text of every case at every buffer size (whole, cut, none).
constexpr size_t kSizes[] = {512, 6, 1, 0};

std::vector<std::vector<Reference>> CReferences() {
    std::vector<std::vector<Reference>> refs;
    for (const FormatCase& c : FormatCases()) {
        refs.emplace_back();
        // Size 512 takes the whole text, 6 leaves five characters and the terminator, 1 only the
        // terminator. The first case at size 6 gives "AB_FR" with the result 23, the length of
        // "AB_FREQ_SET:5:0=2412.00".
        for (size_t size : kSizes) {
            Reference r;
            r.text = Written(c.c, size, &r.result);
            refs.back().push_back(r);
        }
    }
    return refs;
}

// Must be given references made by CReferences from the same cases and sizes, since both are
// matched by index alone.
void ExpectAsReferences(const std::vector<std::vector<Reference>>& refs, const char* where) {
    for (size_t i = 0; i < FormatCases().size(); ++i) {
        const FormatCase& c = FormatCases()[i];
        for (size_t k = 0; k < sizeof kSizes / sizeof kSizes[0]; ++k) {
            int result = 0;
            const std::string text = Written(c.ours, kSizes[k], &result);
            EXPECT_EQ(text, refs[i][k].text) << where << ": " << c.what << ", size " << kSizes[k];
            EXPECT_EQ(result, refs[i][k].result) << where << ": " << c.what;
        }
    }
}

TEST(LocaleFreeFormatTest, WritesWhatTheCLocaleWritesAlsoUnderADecimalComma) {
    // A null locale only asks for the current one. Were another test to leave a different locale
    // behind, the references would be wrong, so the test stops here.
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    const std::vector<std::vector<Reference>> refs = CReferences();
    ExpectAsReferences(refs, "C locale");

    DecimalCommaLocale comma;
    // Without a decimal-comma locale on the machine the test fails instead of passing on the first
    // half alone.
    ASSERT_TRUE(comma.active()) << DecimalCommaLocale::kMissing;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 2412.0);
    // Shows that the switch reached the C library; otherwise the second pass would just repeat the
    // first.
    ASSERT_STREQ(text, "2412,00") << "the C library follows " << comma.name();
    ExpectAsReferences(refs, comma.name().c_str());
}

// NumbersFinite takes a va_list, so this wrapper turns a plain call into one.
bool Finite(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool finite = locale_free::NumbersFinite(format, args);
    va_end(args);
    return finite;
}

// The check has to step over each earlier argument by its right type to reach the floating one. In
// "%*.*d %g" the width 4, the precision 2 and the integer 7 all come before the value that counts.
TEST(LocaleFreeFormatTest, NumbersFiniteFindsTheFloatingArgumentBehindEveryOtherKind) {
    EXPECT_TRUE(Finite("%d %s %f %%", 1, "x", 2.0));
    EXPECT_FALSE(Finite("%d %s %f", 1, "x", NAN));
    EXPECT_FALSE(Finite("%*.*d %g", 4, 2, 7, INFINITY));
    EXPECT_TRUE(Finite("%*.*d %g", 4, 2, 7, 1.0));
    EXPECT_FALSE(Finite("%lld %Lf", 1LL, static_cast<long double>(NAN)));
    EXPECT_FALSE(Finite("%.2f,%d,%.2f", 1.0, 3, -INFINITY));
}

struct ParseCase {
    const char* text;
};

// Beside plain numbers these hold texts that stop early or fail. "1e" has no exponent digits, so
// only the "1" is read; "2412,50" ends at the comma after four characters in either locale;
// "1e999" overflows and "1e-999" underflows; "abc" and the empty text give no number at all.
const ParseCase kParseCases[] = {
    {"2412.50"},
    {" -19.25x"},
    {"+0.15"},
    {"\t5."},
    {".5e1"},
    {"1e"},
    {"1e+"},
    {"7E-3,2"},
    {"-0"},
    {"1e999"},
    {"-1e999"},
    {"1e-999"},
    {"0x1.8p1"},
    {"0x"},
    {"-0X.8"},
    {"inf"},
    {"-Infinity"},
    {"nan"},
    {"abc"},
    {""},
    {"+-1"},
    {"- 1"},
    {"2412,50"},
    {"000000000000000000000123.25"},
    {"0.0000000000000000000000000000001e31"},
};

struct Parsed {
    double value;
    long used;  // characters read
    bool range;
};

Parsed ParseWith(double (*parse)(const char*, char**), const char* text) {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a value left by an earlier case
    // would pass for one of this case.
    errno = 0;
    Parsed p;
    p.value = parse(text, &end);
    p.range = errno == ERANGE;
    // Zero when no number was read, because the end pointer then stays at the start of the text.
    p.used = end - text;
    return p;
}

double CStrtod(const char* text, char** end) {
    return std::strtod(text, end);
}

void ExpectSame(const Parsed& ours, const Parsed& ref, const char* text, const char* where) {
    EXPECT_EQ(ours.used, ref.used) << where << ": \"" << text << "\"";
    EXPECT_EQ(ours.range, ref.range) << where << ": \"" << text << "\"";
    // No number read: the C libraries differ in the sign of the 0 they give.
    if (ref.used == 0) {
        // Minus zero equals 0.0 here, so either sign passes.
        EXPECT_EQ(ours.value, 0.0) << where << ": \"" << text << "\"";
    } else if (std::isnan(ref.value)) {
        // NaN is unequal even to itself, so it needs its own test.
        EXPECT_TRUE(std::isnan(ours.value)) << where << ": \"" << text << "\"";
    } else {
        EXPECT_EQ(ours.value, ref.value) << where << ": \"" << text << "\"";
        // The comparison above takes 0.0 and -0.0 as equal; only the sign bit tells whether "-0"
        // kept its minus.
        EXPECT_EQ(std::signbit(ours.value), std::signbit(ref.value)) << where << ": " << text;
    }
}

TEST(LocaleFreeNumberTest, ReadsWhatStrtodReadsInTheCLocaleAlsoUnderADecimalComma) {
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    std::vector<Parsed> refs;
    for (const ParseCase& c : kParseCases) {
        refs.push_back(ParseWith(CStrtod, c.text));
        ExpectSame(ParseWith(locale_free::Strtod, c.text), refs.back(), c.text, "C locale");
    }

    DecimalCommaLocale comma;
    ASSERT_TRUE(comma.active()) << DecimalCommaLocale::kMissing;
    // Under a decimal comma strtod stops at the point and reads just the "0", which proves the
    // locale is in force for reading too.
    ASSERT_EQ(std::strtod("0.15", nullptr), 0.0) << "the C library follows " << comma.name();
    for (size_t i = 0; i < refs.size(); ++i)
        ExpectSame(ParseWith(locale_free::Strtod, kParseCases[i].text), refs[i],
                   kParseCases[i].text, comma.name().c_str());
}

}  // namespace
