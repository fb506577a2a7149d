#include "locale_free_format.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>
#include <vector>

namespace locale_free {

namespace {

enum class Length { None, Char, Short, Long, LongLong, Max, Size, PtrDiff, LongDouble };

// One conversion of a format, its '*' width and precision resolved.
struct Spec {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    Length length = Length::None;
    char conversion = '\0';
};

// wint_t as it travels through "...": int where wint_t is narrower.
using PromotedWint = decltype(+std::wint_t{});

// The value a conversion takes, read with the type its length gives.
struct Argument {
    intmax_t signedValue = 0;
    uintmax_t unsignedValue = 0;
    long double floating = 0.0L;
    const void* pointer = nullptr;
};

bool IsFloating(char c) {
    return c != '\0' && std::strchr("fFeEgGaA", c) != nullptr;
}

bool IsSigned(char c) {
    return c == 'd' || c == 'i';
}

bool IsUnsigned(char c) {
    return c != '\0' && std::strchr("uoxX", c) != nullptr;
}

const char* ReadLength(const char* p, Length* length) {
    *length = Length::None;
    switch (*p) {
        case 'h':
            *length = p[1] == 'h' ? Length::Char : Length::Short;
            return p[1] == 'h' ? p + 2 : p + 1;
        case 'l':
            *length = p[1] == 'l' ? Length::LongLong : Length::Long;
            return p[1] == 'l' ? p + 2 : p + 1;
        case 'j':
            *length = Length::Max;
            return p + 1;
        case 'z':
            *length = Length::Size;
            return p + 1;
        case 't':
            *length = Length::PtrDiff;
            return p + 1;
        case 'L':
            *length = Length::LongDouble;
            return p + 1;
        default:
            return p;
    }
}

// Reads decimal digits into *value; false when they exceed INT_MAX.
bool ReadCount(const char** p, int* value) {
    long long v = 0;
    for (; **p >= '0' && **p <= '9'; ++*p) {
        v = v * 10 + (**p - '0');
        if (v > INT_MAX) return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// Reads the conversion that starts behind a '%' at `p` (taking '*' values
// from `args`) and returns the character behind it, or null for a format
// that ends inside the conversion or has a count beyond INT_MAX.
const char* ReadSpec(const char* p, va_list& args, Spec* spec) {
    *spec = Spec{};
    for (;; ++p) {
        if (*p == '-')
            spec->left = true;
        else if (*p == '+')
            spec->plus = true;
        else if (*p == ' ')
            spec->space = true;
        else if (*p == '#')
            spec->alternate = true;
        else if (*p == '0')
            spec->zero = true;
        else
            break;
    }
    if (*p == '*') {
        const int w = va_arg(args, int);
        ++p;
        if (w < 0) {
            spec->left = true;
            spec->width = w == INT_MIN ? INT_MAX : -w;
        } else {
            spec->width = w;
        }
    } else if (!ReadCount(&p, &spec->width)) {
        return nullptr;
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            const int prec = va_arg(args, int);
            ++p;
            spec->precision = prec < 0 ? -1 : prec;
        } else if (!ReadCount(&p, &spec->precision)) {
            return nullptr;
        }
    }
    p = ReadLength(p, &spec->length);
    if (*p == '\0') return nullptr;
    spec->conversion = *p;
    return p + 1;
}

// `v` widened as the conversion reads it: sign-extended for d and i,
// zero-extended from its own width for u, o, x and X.
template <typename T>
intmax_t Widen(T v, bool isSigned) {
    return isSigned ? static_cast<intmax_t>(v)
                    : static_cast<intmax_t>(static_cast<std::make_unsigned_t<T>>(v));
}

// An integer argument of `length`. The signed and the unsigned type of a
// length travel alike through the variable arguments.
intmax_t TakeInteger(va_list& args, Length length, bool isSigned) {
    switch (length) {
        case Length::Char:
            return Widen(static_cast<signed char>(va_arg(args, int)), isSigned);
        case Length::Short:
            return Widen(static_cast<short>(va_arg(args, int)), isSigned);
        case Length::Long:
            return Widen(va_arg(args, long), isSigned);
        case Length::LongLong:
            return Widen(va_arg(args, long long), isSigned);
        case Length::Max:
            return Widen(va_arg(args, intmax_t), isSigned);
        case Length::Size:
            return Widen(static_cast<std::make_signed_t<size_t>>(va_arg(args, size_t)), isSigned);
        case Length::PtrDiff:
            return Widen(va_arg(args, ptrdiff_t), isSigned);
        default:
            return Widen(va_arg(args, int), isSigned);
    }
}

Argument TakeArgument(va_list& args, const Spec& s) {
    Argument a;
    const char c = s.conversion;
    if (IsFloating(c)) {
        a.floating = s.length == Length::LongDouble
                         ? va_arg(args, long double)
                         : static_cast<long double>(va_arg(args, double));
    } else if (IsSigned(c) || IsUnsigned(c)) {
        const bool isSigned = IsSigned(c);
        a.signedValue = TakeInteger(args, s.length, isSigned);
        a.unsignedValue = static_cast<uintmax_t>(a.signedValue);
    } else if (c == 'c') {
        a.signedValue = s.length == Length::Long ? static_cast<intmax_t>(va_arg(args, PromotedWint))
                                                 : va_arg(args, int);
    } else if (c == 's' || c == 'p' || c == 'n') {
        a.pointer = va_arg(args, const void*);
    }
    return a;
}

// The text written so far; counts what did not fit, as vsnprintf does.
class Output {
public:
    Output(char* buffer, size_t size) : buffer_(buffer), size_(buffer == nullptr ? 0 : size) {}

    void Put(const char* text, size_t n) {
        if (const size_t fits = Room(n)) std::memcpy(buffer_ + length_, text, fits);
        length_ += n;
    }
    void Fill(char c, size_t n) {
        if (const size_t fits = Room(n)) std::memset(buffer_ + length_, c, fits);
        length_ += n;
    }

    // One conversion written by the C library, from a format of one
    // conversion built here.
    template <typename T>
    void PutFromC(const char* spec, T value) {
        const size_t room = length_ < size_ ? size_ - length_ : 0;
        const int n = std::snprintf(room > 0 ? buffer_ + length_ : nullptr, room, spec, value);
        if (n < 0)
            failed_ = true;
        else
            length_ += static_cast<size_t>(n);
    }

    void Fail() { failed_ = true; }

    int Finish() {
        if (size_ > 0) buffer_[length_ < size_ ? length_ : size_ - 1] = '\0';
        if (failed_ || length_ > static_cast<size_t>(INT_MAX)) return -1;
        return static_cast<int>(length_);
    }

private:
    // How many of the next n characters fit, leaving room for the terminator.
    size_t Room(size_t n) const {
        const size_t room = length_ + 1 < size_ ? size_ - 1 - length_ : 0;
        return n < room ? n : room;
    }

    char* buffer_;
    size_t size_;
    size_t length_ = 0;
    bool failed_ = false;
};

// The C library's format for one non-floating conversion of `s`, with the
// length modifier that matches how TakeArgument passes the value.
void CFormatOf(const Spec& s, char* out, size_t size) {
    char flags[8];
    size_t n = 0;
    if (s.left) flags[n++] = '-';
    if (s.plus) flags[n++] = '+';
    if (s.space) flags[n++] = ' ';
    if (s.alternate) flags[n++] = '#';
    if (s.zero) flags[n++] = '0';
    flags[n] = '\0';
    const char* length = "";
    if (IsSigned(s.conversion) || IsUnsigned(s.conversion))
        length = "j";
    else if ((s.conversion == 'c' || s.conversion == 's') && s.length == Length::Long)
        length = "l";
    char width[16] = "";
    if (s.width > 0) std::snprintf(width, sizeof width, "%d", s.width);
    char precision[16] = "";
    if (s.precision >= 0) std::snprintf(precision, sizeof precision, ".%d", s.precision);
    std::snprintf(out, size, "%%%s%s%s%s%c", flags, width, precision, length, s.conversion);
}

void PutFromC(Output& out, const Spec& s, const Argument& a) {
    char spec[48];
    CFormatOf(s, spec, sizeof spec);
    const char c = s.conversion;
    if (IsSigned(c))
        out.PutFromC(spec, a.signedValue);
    else if (IsUnsigned(c))
        out.PutFromC(spec, a.unsignedValue);
    else if (c == 'c' && s.length == Length::Long)
        out.PutFromC(spec, static_cast<wint_t>(a.signedValue));
    else if (c == 'c')
        out.PutFromC(spec, static_cast<int>(a.signedValue));
    else if (c == 's' && s.length == Length::Long)
        out.PutFromC(spec, static_cast<const wchar_t*>(a.pointer));
    else if (c == 's')
        out.PutFromC(spec, static_cast<const char*>(a.pointer));
    else if (c == 'p')
        out.PutFromC(spec, a.pointer);
    else if (c != 'n')
        out.Fail();  // an unknown conversion
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
    return precision < 0 ? std::to_chars(first, last, value, format)
                         : std::to_chars(first, last, value, format, precision);
}

// A decimal point where '#' asks for one and the digits have none.
size_t WithPoint(char* text, size_t n, size_t capacity) {
    if (std::memchr(text, '.', n) != nullptr || n + 1 > capacity) return n;
    size_t at = 0;
    while (at < n && text[at] != 'e' && text[at] != 'p') ++at;
    std::memmove(text + at + 1, text + at, n - at);
    text[at] = '.';
    return n + 1;
}

// The exponent of a number written in the scientific style ("1.50e+05").
int ExponentOf(const char* text, const char* end) {
    const char* e =
        static_cast<const char*>(std::memchr(text, 'e', static_cast<size_t>(end - text)));
    if (e == nullptr || e + 2 > end) return 0;
    int exponent = 0;
    std::from_chars(e + 2, end, exponent);
    return e[1] == '-' ? -exponent : exponent;
}

// The digits of the magnitude `value` (finite or not) as the conversion of
// `s` writes them, without sign or "0x"; 0 when `capacity` is too small.
size_t FloatDigits(double value, const Spec& s, char* text, size_t capacity) {
    char* const last = text + capacity;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s.conversion)));
    std::to_chars_result r{text, std::errc::value_too_large};
    if (c == 'f') {
        r = ToChars(text, last, value, std::chars_format::fixed, s.precision < 0 ? 6 : s.precision);
    } else if (c == 'e') {
        r = ToChars(text, last, value, std::chars_format::scientific,
                    s.precision < 0 ? 6 : s.precision);
    } else if (c == 'a') {
        r = ToChars(text, last, value, std::chars_format::hex, s.precision);
    } else {
        const int p = s.precision < 0 ? 6 : (s.precision == 0 ? 1 : s.precision);
        if (!s.alternate || !std::isfinite(value)) {
            r = ToChars(text, last, value, std::chars_format::general, p);
        } else {
            // '#' keeps the trailing zeros: the style %g would choose, with
            // the digits %e or %f give at that precision.
            r = ToChars(text, last, value, std::chars_format::scientific, p - 1);
            if (r.ec != std::errc()) return 0;
            const int exponent = ExponentOf(text, r.ptr);
            if (exponent < p && exponent >= -4)
                r = ToChars(text, last, value, std::chars_format::fixed, p - 1 - exponent);
        }
    }
    if (r.ec != std::errc()) return 0;
    size_t n = static_cast<size_t>(r.ptr - text);
    if (s.alternate && std::isfinite(value)) n = WithPoint(text, n, capacity);
    if (std::isupper(static_cast<unsigned char>(s.conversion)))
        for (size_t i = 0; i < n; ++i)
            text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    return n;
}

void PutFloat(Output& out, const Spec& s, long double value) {
    const bool finite = std::isfinite(value);
    const bool hex = s.conversion == 'a' || s.conversion == 'A';
    char sign[4] = "";
    if (std::signbit(value))
        std::strcpy(sign, "-");
    else if (s.plus)
        std::strcpy(sign, "+");
    else if (s.space)
        std::strcpy(sign, " ");
    char prefix[4] = "";
    if (hex && finite) std::strcpy(prefix, s.conversion == 'A' ? "0X" : "0x");
    std::strcat(sign, prefix);

    // At a double's precision: std::to_chars of a long double goes through
    // the C library's printf (and its locale) where long double is wider.
    const double magnitude = std::fabs(static_cast<double>(value));
    // The longest text: 309 digits before the point, the precision behind it.
    const size_t capacity = 330 + static_cast<size_t>(s.precision < 0 ? 0 : s.precision);
    char small[512];
    std::vector<char> large;
    if (capacity > sizeof small) large.resize(capacity);
    char* const text = large.empty() ? small : large.data();
    const size_t n = FloatDigits(magnitude, s, text, large.empty() ? sizeof small : capacity);
    if (n == 0) {
        out.Fail();
        return;
    }

    const size_t head = std::strlen(sign);
    const size_t width = static_cast<size_t>(s.width);
    const size_t pad = width > head + n ? width - head - n : 0;
    if (s.left) {
        out.Put(sign, head);
        out.Put(text, n);
        out.Fill(' ', pad);
    } else if (s.zero && finite) {
        out.Put(sign, head);
        out.Fill('0', pad);
        out.Put(text, n);
    } else {
        out.Fill(' ', pad);
        out.Put(sign, head);
        out.Put(text, n);
    }
}

}  // namespace

int Vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
    Output out(buffer, size);
    if (format == nullptr) return out.Finish();
    va_list copy;
    va_copy(copy, args);
    const char* p = format;
    while (*p != '\0') {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out.Put(p, std::strlen(p));
            break;
        }
        out.Put(p, static_cast<size_t>(percent - p));
        if (percent[1] == '%') {
            out.Put("%", 1);
            p = percent + 2;
            continue;
        }
        Spec spec;
        p = ReadSpec(percent + 1, copy, &spec);
        if (p == nullptr) {
            out.Fail();
            break;
        }
        const Argument a = TakeArgument(copy, spec);
        if (IsFloating(spec.conversion))
            PutFloat(out, spec, a.floating);
        else
            PutFromC(out, spec, a);
    }
    va_end(copy);
    return out.Finish();
}

int Snprintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = Vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

bool NumbersFinite(const char* format, va_list args) {
    if (format == nullptr) return true;
    va_list copy;
    va_copy(copy, args);
    bool finite = true;
    for (const char* p = std::strchr(format, '%'); p != nullptr; p = std::strchr(p, '%')) {
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        Spec spec;
        p = ReadSpec(p + 1, copy, &spec);
        if (p == nullptr) break;
        const Argument a = TakeArgument(copy, spec);
        if (IsFloating(spec.conversion) && !std::isfinite(a.floating)) finite = false;
    }
    va_end(copy);
    return finite;
}

}  // namespace locale_free
