// Switches the C library to a locale that writes a decimal comma ("2412,00"),
// as a station program does that calls setlocale(LC_ALL, "") on a German
// host, and back to the previous locale at the end of the scope. Header only,
// so that the bench tool's tests, which do not link the test support
// library, use it too.
#pragma once

#include <clocale>
#include <string>

class DecimalCommaLocale {
public:
    // What to do where no such locale is installed.
    static constexpr const char* kMissing =
        "no decimal-comma locale on this machine: scripts/install-deps.sh makes de_DE.UTF-8";

    DecimalCommaLocale() {
        const char* now = std::setlocale(LC_ALL, nullptr);
        previous_ = now != nullptr ? now : "C";
        // The glibc names first, then the Windows C runtime's.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de-DE", "German_Germany.1252"}) {
            if (std::setlocale(LC_ALL, name) != nullptr &&
                std::localeconv()->decimal_point[0] == ',') {
                name_ = name;
                return;
            }
        }
        std::setlocale(LC_ALL, previous_.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

private:
    std::string previous_;
    std::string name_;
};
