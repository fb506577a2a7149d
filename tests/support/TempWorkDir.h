// Runs a test in a fresh, empty working directory and removes it afterwards,
// so files the code under test writes relative to the current directory
// ("log/log_all.txt", ini files, command files) do not litter the tree.
#pragma once

#include <filesystem>
#include <string>

class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& Path() const { return dir_; }
    // Writes `content` to `name` inside the directory (binary, as given).
    void WriteFile(const std::string& name, const std::string& content) const;
    // Whole content of `name`, empty when it does not exist.
    std::string ReadFile(const std::string& name) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};
