// Scratch folders and child programs for the suites: the files go under $TMPDIR (or /tmp when it
// is unset) and are removed even when a test fails, and a program is run by its argument list, never
// through a shell, so a checkout or a TMPDIR with spaces or quotes in its path works as any other.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace test_folder {

// $TMPDIR, or /tmp; without a trailing slash.
inline std::string temp_root() {
    const char* t = getenv("TMPDIR");
    std::string root = t != nullptr && *t != 0 ? t : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

// Removes PATH and all it holds; true when nothing is left.
inline bool remove_tree(const std::string& path) {
    auto one = [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p) == 0 ? 0 : -1; };
    nftw(path.c_str(), one, 16, FTW_DEPTH | FTW_PHYS);
    return access(path.c_str(), F_OK) != 0;
}

// A fresh folder named PREFIX-XXXXXX under temp_root(), removed with all it holds when this ends.
// path() is empty when it could not be made; a test asserts made() first.
class Scratch {
  public:
    explicit Scratch(const std::string& prefix) {
        std::string tmpl = temp_root() + "/" + prefix + "-XXXXXX";
        if (mkdtemp(&tmpl[0]) != nullptr) path_ = tmpl;
    }
    ~Scratch() {
        if (!path_.empty()) remove_tree(path_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Runs ARGV[0] with its arguments, its standard output to the file OUT, or to /dev/null when OUT is
// empty and QUIET; the exit status, or -1 when it could not be started or did not exit.
inline int run(const std::vector<std::string>& argv, bool quiet = true, const std::string& out = "") {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace test_folder
