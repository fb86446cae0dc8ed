// A fresh directory for one test (or one fuzz run, or one benchmark),
// removed with everything in it when the object goes. While it lives it
// may stand in as drive C: (KORVALIS_DRIVE_C) or as the current directory,
// where the program finds its own files; what it replaced comes back when
// it goes.
#pragma once
#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdlib.h>
#include <string>
#include <system_error>
#include <utility>

namespace test {

// An environment variable set (or unset) for the object's lifetime.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) previous_ = old;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

class TempDir {
public:
    enum Use {
        plain,        // a directory, nothing more
        drive_c,      // and drive C: while it lives
        current_dir,  // and the current directory while it lives
    };

    // Made as <temporary directory>/korvalis-<name>-XXXXXX (/tmp unless
    // TMPDIR says otherwise); a directory that cannot be made throws.
    explicit TempDir(const std::string& name, Use use = plain) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("korvalis-" + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path_ = pattern;
        if (use == drive_c) drive_.emplace("KORVALIS_DRIVE_C", path_.string());
        if (use == current_dir) {
            old_cwd_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~TempDir() {
        std::error_code ignored;
        drive_.reset();
        if (old_cwd_) std::filesystem::current_path(*old_cwd_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    // A file of the directory by name, as text.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const char* c_str() const { return path_.c_str(); }

    // Everything in the directory removed; the directory stays.
    void clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::filesystem::path path_;
    std::optional<ScopedEnv> drive_;
    std::optional<std::filesystem::path> old_cwd_;
};

}  // namespace test
