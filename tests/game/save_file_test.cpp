// The save file: its 88 characters, what the loader makes of short, foreign or hand-edited files
// and of things that are not files, and a save that either replaces "hako.txt" whole (through a
// link, with the old one's owner, group and mode) or leaves the old one alone.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "battle_state.h"
#include "box_state.h"
#include "save_file.h"
#include "save_test_util.h"
#include "stage_map_state.h"
#include "state.h"
#include "test_bmp.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The disk as a test wants it: each fsync's path is noted, and it fails with EIO for files or for
// folders when asked. Every other fsync in the process goes to the kernel as ever.
struct SyncHook {
    bool fail_files = false;
    bool fail_folders = false;
    std::vector<std::string> synced;  // in order; a folder's path ends in '/'
    std::string save_at_folder_sync;  // what hako.txt held when its folder was synced
} sync_hook;

}  // namespace

extern "C" int fsync(int fd) {
    char fd_link[64], path[PATH_MAX];
    std::snprintf(fd_link, sizeof fd_link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(fd_link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    struct stat st;
    const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    sync_hook.synced.push_back(std::string(path) + (folder ? "/" : ""));
    if (folder) sync_hook.save_at_folder_sync = read_file(save_name);
    if (folder ? sync_hook.fail_folders : sync_hook.fail_files) {
        errno = EIO;
        return -1;
    }
    return int(syscall(SYS_fsync, fd));
}

namespace {

const std::string default_slots = save_test::slots_text(save_test::first_slots());
const std::string save_txt = save_name;

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

mode_t mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in a folder that a save's new copy could have: the pattern's prefix and six more.
std::vector<std::string> temp_names(const std::string& folder = ".") {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() == sizeof save_temp_pattern - 1 && name.compare(0, save_temp_prefix_length, save_temp_pattern, save_temp_prefix_length) == 0)
            names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string real_path(const std::string& path) {
    char out[PATH_MAX];
    return realpath(path.c_str(), out) != nullptr ? out : path;
}

// Runs f in a child process (as another user, or under a limit, without touching this one). Its
// stderr comes back through a pipe, which no file size limit applies to.
struct ChildRun {
    int status;  // the child's exit status; 0 when f returned
    std::string said;
};
ChildRun in_child(const std::function<void()>& f) {
    int out[2];
    if (pipe(out) != 0) return {-1, ""};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 2);
        close(out[0]);
        f();
        std::fflush(nullptr);
        _exit(0);
    }
    close(out[1]);
    ChildRun run{-1, ""};
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;)
        if (n > 0) run.said.append(buf, size_t(n));
        else if (errno != EINTR) break;
    close(out[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// As nobody, in the supplementary group given (none: -1); exit 3 says it could not.
void become_nobody(gid_t extra_group) {
    const gid_t groups[] = {extra_group};
    if (setgroups(extra_group == gid_t(-1) ? 0 : 1, groups) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
        std::perror("becoming nobody");
        _exit(3);
    }
}

int lines_in(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        reset_game_state();
        sync_hook = SyncHook{};
    }
    void TearDown() override { sync_hook = SyncHook{}; }

    void set_slots(std::initializer_list<int> ids) {
        int k = 0;
        for (int id : ids) player.slots[k++] = id;
    }
    void expect_slots(std::initializer_list<int> ids) {
        int k = 0;
        for (int id : ids) EXPECT_EQ(player.slots[k++], id) << "slot " << k;
    }
    static std::string stock_of(const std::string& chars) { return chars.substr(save_stock_at); }
    static std::string progress_of(const std::string& chars) { return chars.substr(save_progress_at, save_progress_chars); }
    // save_game, and what it said on stderr.
    static std::string save_and_tell() {
        testing::internal::CaptureStderr();
        save_game();
        return testing::internal::GetCapturedStderr();
    }
    static std::string load_and_tell() {
        testing::internal::CaptureStderr();
        load_game();
        return testing::internal::GetCapturedStderr();
    }

    ScratchDir dir;
};

// The names and places the rest of the game and its tests take from save_file.h.
TEST_F(SaveFile, TheNamesAndFieldsAreTheOnesPlayersHave) {
    EXPECT_STREQ(save_name, "hako.txt");
    EXPECT_STREQ(save_companion_name, "hako.dat");
    EXPECT_EQ(std::string(save_temp_pattern, save_temp_prefix_length), "hako.txt.");
    EXPECT_EQ(std::string(save_temp_pattern + save_temp_prefix_length), "XXXXXX");
    EXPECT_EQ(save_slots_at, 0);
    EXPECT_EQ(save_progress_at, 20);
    EXPECT_EQ(save_marker_at, 22);
    EXPECT_EQ(save_stock_at, 23);
    EXPECT_EQ(save_length, 88);
}

TEST_F(SaveFile, TheDefaultsWrittenOut) {
    set_slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    stage_map.stage_progress = 3;
    save_game();
    EXPECT_EQ(read_file(save_txt), save_test::save_text(save_test::first_slots(), 3, save_test::counts(1, 0, 10)));
    EXPECT_TRUE(exists(save_companion_name));
    EXPECT_EQ(read_file(save_companion_name), "");
    EXPECT_TRUE(temp_names().empty());
}

TEST_F(SaveFile, ProgressAndCountsAreWrittenInOneOrTwoCharacters) {
    const struct {
        int progress;
        const char* field;
    } progress_cases[] = {{-3, "01"}, {0, "01"}, {1, "01"}, {2, "02"}, {9, "09"}, {10, "10"}, {17, "17"}, {18, "18"}, {40, "18"}};
    for (const auto& c : progress_cases) {
        stage_map.stage_progress = c.progress;
        char out[save_length];
        write_save_chars(out);
        EXPECT_EQ(std::string(out + save_progress_at, save_progress_chars), c.field) << c.progress;
    }
    const struct {
        int count;
        char ch;
    } count_cases[] = {{-2, '0'}, {0, '0'}, {1, '1'}, {9, '9'}, {10, ':'}, {12, ':'}};
    for (const auto& c : count_cases) {
        box.skill_stock[64] = c.count;
        char out[save_length];
        write_save_chars(out);
        EXPECT_EQ(out[save_length - 1], c.ch) << c.count;
    }
    set_slots({0, 64, 37, 0, 0, 0, 0, 0, 0, 1});
    char out[save_length];
    write_save_chars(out);
    EXPECT_EQ(std::string(out + save_slots_at, 10 * save_slot_chars), save_test::slots_text({0, 64, 37, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(out[save_marker_at], ':');
}

struct LoadCase {
    const char* name;
    std::string file;
    int slots[SLOT_COUNT];
    int progress;
    std::vector<int> stock;  // the counts of ids 0..64
};

TEST_F(SaveFile, LoadingTakesTheFieldsAsTheyCome) {
    using save_test::counts;
    using save_test::first_slots;
    using save_test::save_text;
    std::vector<int> old_format = counts(3);  // the counts of a save without the marker
    for (int i = 1; i <= 10; ++i) old_format[i] = 1;
    const LoadCase cases[] = {
        {"every count one", save_text(first_slots(), 0, counts(1)), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, counts(1)},
        {"only the slots", default_slots, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, counts(1, 1, 10)},
        {"no marker", default_slots + "05" + "7" + std::string(65, '3'), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5,
         old_format},
        {"foreign characters", "x1;2 34\n050607080910\r5:" + std::string(64, '?') + ":",
         {1, 2, 3, 40, 5, 6, 7, 8, 9, 10}, 5, counts(10, 64)},
        {"empty file", "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, counts(1, 1, 10)},
        {"beyond 88 is ignored", save_text(first_slots(), 12, counts(0)) + "99999999999999",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 12, counts(0)},
        {"counts of ten", save_text(first_slots(), 17, counts(10)), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 17, counts(10)},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_game_state();
        write_file(save_txt, c.file);
        load_game();
        for (int k = 0; k < SLOT_COUNT; k++) EXPECT_EQ(player.slots[k], c.slots[k]) << "slot " << k + 1;
        EXPECT_EQ(stage_map.stage_progress, c.progress);
        for (int i = 0; i < save_stock_ids; i++) EXPECT_EQ(box.skill_stock[i], c.stock[i]) << "skill " << i;
    }
}

// A pair can read up to 110: such slots would index the skill tables, so they are emptied, and
// the progress is held to 0..18.
TEST_F(SaveFile, HandEditedValuesNeverLeaveTheirRange) {
    write_file(save_txt, std::string("64") + "65" + ":0" + "99" + "::" + "0:" + "00" + "01" + "9:" + "6:" + "::" + ":" +
                               std::string(65, '2'));
    load_game();
    expect_slots({64, 0, 0, 0, 0, 10, 0, 1, 0, 0});
    EXPECT_EQ(stage_map.stage_progress, 18);
    const struct {
        const char* field;
        int progress;
    } cases[] = {{"18", 18}, {"19", 18}, {"::", 18}, {"1:", 18}, {"00", 0}, {"-5", 5}};
    for (const auto& c : cases) {
        write_file(save_txt, default_slots + c.field + ":");
        load_game();
        EXPECT_EQ(stage_map.stage_progress, c.progress) << c.field;
    }
}

TEST_F(SaveFile, WithoutAFileTheGameStartsFresh) {
    load_game();
    expect_slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(stage_map.stage_progress, 0);
    for (int i = 0; i < box_skill_ids; i++) EXPECT_EQ(box.skill_stock[i], i <= 10 ? 1 : 0) << i;
    EXPECT_FALSE(exists(save_txt));  // reading creates nothing
}

TEST_F(SaveFile, ASaveReadBackGivesTheSameGameSaveForTheLimits) {
    set_slots({12, 0, 64, 33, 33, 1, 2, 3, 40, 48});
    stage_map.stage_progress = 9;
    for (int i = 0; i < save_stock_ids; i++) box.skill_stock[i] = (i * 7) % 14;  // 0..13
    box.skill_stock[65] = 0;
    save_game();
    const std::string first = read_file(save_txt);
    ASSERT_EQ(first.size(), size_t(save_length));
    reset_game_state();
    load_game();
    expect_slots({12, 0, 64, 33, 33, 1, 2, 3, 40, 48});
    EXPECT_EQ(stage_map.stage_progress, 9);
    for (int i = 0; i < save_stock_ids; i++) EXPECT_EQ(box.skill_stock[i], std::min((i * 7) % 14, 10)) << i;
    save_game();
    EXPECT_EQ(read_file(save_txt), first);
    // Progress 0 comes back as 1.
    stage_map.stage_progress = 0;
    save_game();
    load_game();
    EXPECT_EQ(stage_map.stage_progress, 1);
}

TEST_F(SaveFile, ASaveReplacesTheOldOneAndEmptiesTheCompanion) {
    write_file(save_txt, std::string(200, 'z'));
    write_file(save_companion_name, "leftover");
    set_slots({5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    stage_map.stage_progress = 4;
    save_game();
    EXPECT_EQ(read_file(save_txt), save_test::save_text(std::vector<int>(10, 5), 4, save_test::counts(1, 0, 10)));
    EXPECT_EQ(read_file(save_companion_name), "");
    EXPECT_TRUE(temp_names().empty());
}

// The new save cannot be made whole, or cannot take the old one's place: the old one stays as it
// was, the copy this save made is gone, and one line says why.
TEST_F(SaveFile, AFailedSaveKeepsTheOldOne) {
    const std::string old = save_test::save_text(save_test::first_slots(), 7, save_test::counts(4));
    const struct {
        const char* name;
        std::function<ChildRun()> save;
        const char* said;
    } cases[] = {
        {"a write cut short (the file size limit)",
         [] {
             return in_child([] {
                 signal(SIGXFSZ, SIG_IGN);
                 const struct rlimit limit = {40, 40};
                 if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
                 save_game();
             });
         },
         "its new copy cannot be written (File too large)"},
        {"a sync that fails",
         [] {
             sync_hook.fail_files = true;
             return ChildRun{0, save_and_tell()};
         },
         "its new copy did not reach the disk (Input/output error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(save_txt, old);
        write_file(save_companion_name, "leftover");
        stage_map.stage_progress = 12;
        const ChildRun run = c.save();
        const std::string& said = run.said;
        sync_hook = SyncHook{};
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(said.find(save_txt + " not saved: " + c.said), std::string::npos) << said;
        EXPECT_EQ(lines_in(said), 1) << said;
        EXPECT_EQ(read_file(save_txt), old);
        EXPECT_TRUE(temp_names().empty());
        EXPECT_EQ(read_file(save_companion_name), "");  // the companion comes first, whatever becomes of the save
    }

    // The name is taken by a folder: it is left as it is, and read as no save.
    ScratchDir other;
    ASSERT_EQ(mkdir(save_name, 0755), 0);
    write_file(save_txt + "/keep", "x");
    const std::string said = save_and_tell();
    EXPECT_NE(said.find(save_txt + " not saved: it is a folder, not a file"), std::string::npos) << said;
    EXPECT_TRUE(exists(save_txt + "/keep"));
    EXPECT_TRUE(temp_names().empty());
    player.slots[0] = 33;
    const std::string read = load_and_tell();
    EXPECT_EQ(read, "cardbattle: " + save_txt + " is a folder, not a file; read as no save\n");
    expect_slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(stage_map.stage_progress, 0);
}

// Every byte is on the disk before the rename, and the rename is on it before the save is done.
TEST_F(SaveFile, ASaveSyncsItsCopyAndThenTheFolder) {
    stage_map.stage_progress = 5;
    EXPECT_EQ(save_and_tell(), "");
    const std::string here = real_path(".");
    ASSERT_EQ(sync_hook.synced.size(), 2u);
    EXPECT_EQ(sync_hook.synced[0].substr(0, here.size() + 1 + save_temp_prefix_length),
              here + "/" + std::string(save_temp_pattern, save_temp_prefix_length));
    EXPECT_EQ(sync_hook.synced[1], here + "/");
    EXPECT_EQ(progress_of(sync_hook.save_at_folder_sync), "05") << "the folder was synced before the rename";

    // A folder that cannot be synced: the save is made, and the line says it may not last.
    sync_hook.fail_folders = true;
    stage_map.stage_progress = 8;
    const std::string said = save_and_tell();
    EXPECT_EQ(progress_of(read_file(save_txt)), "08");
    EXPECT_NE(said.find(save_txt + " saved, but its folder . was not synced (Input/output error)"), std::string::npos) << said;
    EXPECT_EQ(lines_in(said), 1) << said;
}

// The rename puts a new file in the old one's place: it must not drop the player's permissions.
// A save without any write bit is left alone, by root too, whom access(2) would let write it.
TEST_F(SaveFile, ASaveKeepsThePermissionsAndLeavesAReadOnlyOneAlone) {
    write_file(save_txt, save_test::save_text(save_test::first_slots(), 3, save_test::counts(1)));
    int progress = 5;
    for (mode_t mode : {0640, 0600, 0666, 0200}) {
        ASSERT_EQ(chmod(save_name, mode), 0);
        stage_map.stage_progress = ++progress;
        EXPECT_EQ(save_and_tell(), "") << std::oct << mode;
        EXPECT_EQ(mode_of(save_txt), mode) << std::oct << mode;
        ASSERT_EQ(chmod(save_name, 0600), 0);
        EXPECT_EQ(progress_of(read_file(save_txt)), "0" + std::to_string(progress)) << std::oct << mode;
    }
    for (mode_t mode : {0444, 0400, 0555, 0000}) {
        ASSERT_EQ(chmod(save_name, 0644), 0);
        write_file(save_txt, save_test::save_text(save_test::first_slots(), 3, save_test::counts(1)));
        ASSERT_EQ(chmod(save_name, mode), 0);
        stage_map.stage_progress = 9;
        const std::string said = save_and_tell();
        EXPECT_EQ(mode_of(save_txt), mode);
        ASSERT_EQ(chmod(save_name, 0644), 0);
        EXPECT_EQ(progress_of(read_file(save_txt)), "03") << std::oct << mode << (geteuid() == 0 ? " as root" : "");
        char why[64];
        std::snprintf(why, sizeof why, "it has no write permission (mode %04o)", unsigned(mode));
        EXPECT_NE(said.find(save_txt + " not saved: " + why), std::string::npos) << said;
        EXPECT_EQ(lines_in(said), 1) << said;
        EXPECT_TRUE(temp_names().empty());
    }
}

// A save made by root must not take the player's file; a player keeps its group where they are
// in it. Root's cases run as root; a player's run in a child as nobody.
TEST_F(SaveFile, ASaveKeepsTheOwnerAndGroupWhereItMay) {
    const std::string old = save_test::save_text(save_test::first_slots(), 3, save_test::counts(1));
    struct stat st;
    if (geteuid() != 0) {
        // Without root only the group can be kept, and only a group this user is in.
        gid_t groups[64];
        const int n = getgroups(64, groups);
        const gid_t* other = std::find_if(groups, groups + std::max(n, 0), [](gid_t g) { return g != getegid(); });
        if (other == groups + std::max(n, 0))
            GTEST_SKIP() << "not root, and in no group but its own: no other owner or group to keep";
        write_file(save_txt, old);
        ASSERT_EQ(chown(save_name, uid_t(-1), *other), 0);
        save_game();
        ASSERT_EQ(stat(save_name, &st), 0);
        EXPECT_EQ(st.st_gid, *other);
        return;
    }
    const gid_t club = 12345;  // a group nobody is put in below
    const struct {
        const char* name;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        bool as_nobody;
        gid_t nobody_group;
        uid_t want_uid;
        gid_t want_gid;
    } cases[] = {
        {"root keeps a player's file theirs", 1000, 1000, 0644, false, 0, 1000, 1000},
        {"root keeps nobody's, and the mode", 65534, club, 0640, false, 0, 65534, club},
        {"root keeps a root file root's", 0, 0, 0600, false, 0, 0, 0},
        {"a player keeps the group they are in", 0, club, 0664, true, club, 65534, club},
        {"a player outside the group gets the file as a new one", 0, club, 0666, true, gid_t(-1), 65534, 65534},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(save_txt, old);
        ASSERT_EQ(chown(save_name, c.uid, c.gid), 0);
        ASSERT_EQ(chmod(save_name, c.mode), 0);
        ASSERT_EQ(chmod(".", 0777), 0);
        stage_map.stage_progress = 7;
        if (c.as_nobody) {
            unlink(save_companion_name);  // root's, from the case before: the player may not empty it
            const ChildRun run = in_child([&] {
                become_nobody(c.nobody_group);
                save_game();
            });
            ASSERT_EQ(run.status, 0) << run.said;
            EXPECT_EQ(run.said, "");
        } else {
            save_game();
        }
        ASSERT_EQ(stat(save_name, &st), 0);
        EXPECT_EQ(progress_of(read_file(save_txt)), "07");
        EXPECT_EQ(st.st_uid, c.want_uid);
        EXPECT_EQ(st.st_gid, c.want_gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_TRUE(temp_names().empty());
    }
}

// A hako.txt kept in another folder through a link is saved there: the new copy is made beside
// the link's target and replaces it, and the link stays as it was.
TEST_F(SaveFile, ASaveGoesThroughALink) {
    const std::string old = save_test::save_text(save_test::first_slots(), 4, save_test::counts(1));
    ASSERT_EQ(mkdir("sync", 0755), 0);
    ASSERT_EQ(mkdir("sync/deep", 0755), 0);
    const std::string synced_folder = real_path("sync");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points at
        std::string target;                                      // the file the save lands in
    } cases[] = {
        {"relative", {{save_txt, "sync/progress"}}, "sync/progress"},
        {"absolute", {{save_txt, synced_folder + "/progress"}}, "sync/progress"},
        {"a chain, each read from its own folder", {{save_txt, "sync/link"}, {"sync/link", "deep/../progress"}}, "sync/progress"},
        {"to a file not there yet", {{save_txt, "sync/new"}}, "sync/new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink("sync/progress");
        unlink("sync/new");
        write_file("sync/progress", old);
        ASSERT_EQ(chmod("sync/progress", 0604), 0);
        for (const auto& l : c.links) {
            unlink(l.first.c_str());
            ASSERT_EQ(symlink(l.second.c_str(), l.first.c_str()), 0);
        }
        player.slots[0] = 1;
        load_game();  // read through the links too
        EXPECT_EQ(stage_map.stage_progress, c.target == "sync/progress" ? 4 : 0);
        stage_map.stage_progress = 11;
        sync_hook = SyncHook{};
        EXPECT_EQ(save_and_tell(), "");
        EXPECT_EQ(progress_of(read_file(c.target)), "11");
        if (c.target == "sync/progress") {
            EXPECT_EQ(mode_of(c.target), mode_t(0604));
        }
        for (const auto& l : c.links) {
            char to[PATH_MAX];
            const ssize_t n = readlink(l.first.c_str(), to, sizeof to);
            EXPECT_EQ(std::string(to, n > 0 ? size_t(n) : 0), l.second) << l.first << " is a link no more";
        }
        ASSERT_EQ(sync_hook.synced.size(), 2u);
        EXPECT_EQ(sync_hook.synced[0].substr(0, synced_folder.size() + 1 + save_temp_prefix_length),
                  synced_folder + "/" + std::string(save_temp_pattern, save_temp_prefix_length));
        EXPECT_EQ(sync_hook.synced[1], synced_folder + "/");
        EXPECT_TRUE(temp_names().empty());
        EXPECT_TRUE(temp_names("sync").empty());
    }

    // A link that goes round, and one whose folder is not there: nothing is made, one line each.
    const struct {
        const char* name;
        std::string to;
        const char* said;
        std::string read;  // what the loader says
    } broken[] = {
        {"a loop", save_txt, "its link cannot be followed (Too many levels of symbolic links)",
         "cardbattle: " + save_txt + " cannot be read (Too many levels of symbolic links); read as no save\n"},
        {"into a missing folder", "gone/" + save_txt, "its new copy cannot be created (No such file or directory)", ""},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        unlink(save_name);
        ASSERT_EQ(symlink(b.to.c_str(), save_name), 0);
        const std::string said = save_and_tell();
        EXPECT_NE(said.find(save_txt + " not saved: " + b.said + "; it is a link to"), std::string::npos) << said;
        EXPECT_EQ(lines_in(said), 1) << said;
        EXPECT_EQ(load_and_tell(), b.read);  // read as no save
        EXPECT_EQ(stage_map.stage_progress, 0);
    }
}

// Whatever lies about under the names a new copy could have (a crashed save's copy, a link, a
// folder) is never followed, never removed and never stands in the way.
TEST_F(SaveFile, LeftoversNeitherBlockASaveNorAreTouched) {
    const std::string prefix(save_temp_pattern, save_temp_prefix_length);
    const std::string fixed = prefix + "tmp", crashed = prefix + "BBBBBB";
    write_file("victim", "not the game's");
    ASSERT_EQ(chmod("victim", 0644), 0);
    ASSERT_EQ(symlink("victim", fixed.c_str()), 0);
    ASSERT_EQ(mkdir((prefix + "AAAAAA").c_str(), 0755), 0);
    write_file(crashed, "a crashed save's copy");
    ASSERT_EQ(symlink("victim", (prefix + "CCCCCC").c_str()), 0);
    const std::vector<std::string> before = temp_names();
    ASSERT_EQ(before.size(), 3u);

    stage_map.stage_progress = 3;
    EXPECT_EQ(save_and_tell(), "");
    EXPECT_EQ(progress_of(read_file(save_txt)), "03");
    sync_hook.fail_files = true;  // a failed save removes its own copy alone
    stage_map.stage_progress = 4;
    EXPECT_NE(save_and_tell().find(save_txt + " not saved"), std::string::npos);
    EXPECT_EQ(progress_of(read_file(save_txt)), "03");

    EXPECT_EQ(temp_names(), before);
    EXPECT_EQ(read_file("victim"), "not the game's");
    EXPECT_EQ(mode_of("victim"), mode_t(0644));
    EXPECT_EQ(read_file(crashed), "a crashed save's copy");
    char to[16];
    EXPECT_EQ(readlink(fixed.c_str(), to, sizeof to), 6);
    EXPECT_EQ(readlink((prefix + "CCCCCC").c_str(), to, sizeof to), 6);
}

// Only a regular file is read: a FIFO would wait for a writer for ever. A FIFO, a socket or a
// link to them is named in one line, read as no save, and left alone by a save.
TEST_F(SaveFile, WhatIsNotAFileIsReadAsNoSave) {
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    const struct {
        const char* name;
        std::function<void()> make;
        const char* kind;
    } cases[] = {
        {"a FIFO", [] { mkfifo(save_name, 0644); }, "a FIFO"},
        {"a link to a FIFO", [] { symlink("pipe", save_name); }, "a FIFO"},
        {"a link to a device", [] { symlink("/dev/null", save_name); }, "a character device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(save_name);
        c.make();
        reset_game_state();
        player.slots[0] = 0;
        stage_map.stage_progress = 9;
        EXPECT_EQ(load_and_tell(), "cardbattle: " + save_txt + " is " + c.kind + ", not a file; read as no save\n");
        expect_slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        EXPECT_EQ(stage_map.stage_progress, 0);
        const std::string said = save_and_tell();
        EXPECT_NE(said.find(save_txt + " not saved: it is " + c.kind + ", not a file"), std::string::npos) << said;
        struct stat st;
        EXPECT_EQ(stat(save_name, &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

// A save the game did not write is still read as the game reads it, with one line saying so;
// what an editor adds after the 88 characters is the same save. The line counts characters.
TEST_F(SaveFile, AForeignSaveIsReadAndReported) {
    const std::string good = save_test::save_text(save_test::first_slots(), 5, save_test::counts(1));
    std::string japanese;
    for (int i = 0; i < 28; i++) japanese += "あ";  // 84 bytes
    const struct {
        const char* name;
        std::string file;
        const char* said;  // nullptr: nothing
    } cases[] = {
        {"the game's own", good, nullptr},
        {"a line break", good + "\n", nullptr},
        {"CRLF", good + "\r\n", nullptr},
        {"spaces, tabs and blank lines", good + "  \t\n\n \r\n", nullptr},
        {"short", default_slots, "(20 characters, not 88); read as far as it goes"},
        {"short with a line break", default_slots + "\n", "(21 characters, not 88)"},
        {"more after a line break", good + "\nx", "(90 characters, not 88)"},
        {"long", good + std::string(20, '1'), "(108 characters, not 88)"},
        {"foreign characters", default_slots + "05:" + std::string(64, '1') + "x", "(character 88 is not 0-9 or ':'); such characters read as 0"},
        {"Japanese text", japanese, "(28 characters, not 88)"},
        {"Japanese after the slots", default_slots + "05:" + japanese.substr(0, 3 * 21) + std::string(44, '1'),
         "(character 24 is not 0-9 or ':')"},
        {"not UTF-8", default_slots + std::string(68, '\xff'), "(88 bytes that are not UTF-8 text, not 88 characters)"},
        {"a cut UTF-8 character", default_slots + "\xe3\x81", "(22 bytes that are not UTF-8 text, not 88 characters)"},
        {"huge", good + std::string(70000, '\n'), "(at least 65536 characters, not 88)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_game_state();
        write_file(save_txt, c.file);
        const std::string said = load_and_tell();
        if (c.said == nullptr) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(save_txt + " is not a save of this game " + c.said), std::string::npos) << said;
            EXPECT_EQ(lines_in(said), 1) << said;
        }
        EXPECT_EQ(player.slots[9], c.file.compare(0, 20, default_slots) == 0 ? 10 : 0);
        EXPECT_EQ(stage_map.stage_progress, 5 * (c.file.size() > 20 && c.file[20] == '0'));
    }
}

}  // namespace

// ---- hako.dat, the file beside the save ----

namespace {

// What a save said, and whether hako.txt then holds the progress it saved.
struct CompanionRun {
    std::string said;
    bool saved;
};

class SaveCompanion : public SaveFile {
protected:
    CompanionRun save_with_progress(int progress) {
        stage_map.stage_progress = progress;
        const std::string said = save_and_tell();
        return {said, progress_of(read_file(save_txt)) == (progress < 10 ? "0" : "") + std::to_string(progress)};
    }
    static uid_t owner_of(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? st.st_uid : uid_t(-1);
    }
    static gid_t group_of(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? st.st_gid : gid_t(-1);
    }
};

}  // namespace

// Only a regular hako.dat is emptied. A link is not followed, so the file it points to keeps its
// bytes and a link to nothing makes nothing; a FIFO is not opened (an open would wait for a reader
// for ever); a folder keeps what it holds. Each is named in one line and hako.txt is saved.
TEST_F(SaveCompanion, WhatIsNotAFileIsLeftAsItWas) {
    const std::string dat = save_companion_name;
    write_file("victim", "not the game's");
    const struct {
        const char* name;
        std::function<void()> make;
        std::string said;
        std::function<void()> check;
    } cases[] = {
        {"a link to a file", [] { symlink("victim", save_companion_name); }, "it is a link to victim, which a save never follows",
         [] {
             EXPECT_EQ(read_file("victim"), "not the game's");
             char to[16] = {};
             EXPECT_EQ(readlink(save_companion_name, to, sizeof to - 1), 6);
             EXPECT_STREQ(to, "victim");
         }},
        {"a link to nothing", [] { symlink("nowhere", save_companion_name); }, "it is a link to nowhere, which a save never follows",
         [] { EXPECT_FALSE(exists("nowhere")); }},
        {"a FIFO", [] { mkfifo(save_companion_name, 0644); }, "it is a FIFO, not a file",
         [] {
             struct stat st;
             EXPECT_TRUE(lstat(save_companion_name, &st) == 0 && S_ISFIFO(st.st_mode));
         }},
        {"a folder", [] {
             mkdir(save_companion_name, 0755);
             write_file(std::string(save_companion_name) + "/keep", "x");
         },
         "it is a folder, not a file", [&] { EXPECT_EQ(read_file(dat + "/keep"), "x"); }},
    };
    int progress = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const CompanionRun run = save_with_progress(++progress);
        EXPECT_EQ(run.said, "cardbattle: " + dat + " not emptied, and left as it was: " + c.said + "\n");
        EXPECT_TRUE(run.saved);
        c.check();
        EXPECT_TRUE(temp_names().empty());
        unlink(save_companion_name);
        unlink((dat + "/keep").c_str());
        rmdir(save_companion_name);
    }

    // A regular one is emptied in place, its mode kept; one the player may not write is named.
    write_file(dat, "leftover");
    ASSERT_EQ(chmod(save_companion_name, 0640), 0);
    EXPECT_EQ(save_with_progress(4).said, "");
    EXPECT_EQ(read_file(dat), "");
    EXPECT_EQ(mode_of(dat), mode_t(0640));
    // Root may write any file: the player's case runs as nobody, on root's hako.dat.
    write_file(dat, "leftover");
    unlink(save_name);
    stage_map.stage_progress = 5;
    ChildRun denied;
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(".", 0777), 0);
        denied = in_child([] {
            become_nobody(gid_t(-1));
            save_game();
        });
    } else {
        ASSERT_EQ(chmod(save_companion_name, 0444), 0);
        denied = {0, save_and_tell()};
    }
    ASSERT_EQ(denied.status, 0) << denied.said;
    EXPECT_EQ(denied.said, "cardbattle: " + dat + " not emptied, and left as it was: it cannot be opened (Permission denied)\n");
    EXPECT_EQ(read_file(dat), "leftover");
    EXPECT_EQ(progress_of(read_file(save_txt)), "05");
}

// A save made by root in a player's folder (sudo) leaves the new files theirs, so their next save
// finds nothing of root's in its way; a file already there keeps its owner. In root's own folder
// what root makes is root's.
TEST_F(SaveCompanion, RootsNewFilesAreTheFolderOwners) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: every file this user makes is its own";
    const gid_t club = 12345;
    const struct {
        const char* name;
        uid_t folder_uid;
        gid_t folder_gid;
        bool dat_there;  // owned by 1000:1000, with bytes in it
        bool txt_there;  // likewise
        uid_t want_dat_uid, want_txt_uid;
        gid_t want_dat_gid, want_txt_gid;
    } cases[] = {
        {"a first save in nobody's folder", 65534, club, false, false, 65534, 65534, club, club},
        {"a hako.dat there keeps its owner", 65534, 65534, true, false, 1000, 65534, 1000, 65534},
        {"a hako.txt there keeps its owner", 65534, 65534, false, true, 65534, 1000, 65534, 1000},
        {"root's own folder", 0, 0, false, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(save_name);
        unlink(save_companion_name);
        if (c.dat_there) {
            write_file(save_companion_name, "leftover");
            ASSERT_EQ(chown(save_companion_name, 1000, 1000), 0);
        }
        if (c.txt_there) {
            write_file(save_txt, default_slots + "03:" + std::string(65, '1'));
            ASSERT_EQ(chown(save_name, 1000, 1000), 0);
        }
        ASSERT_EQ(chown(".", c.folder_uid, c.folder_gid), 0);
        ASSERT_EQ(chmod(".", 0755), 0);
        const CompanionRun run = save_with_progress(6);
        EXPECT_EQ(run.said, "");
        EXPECT_TRUE(run.saved);
        EXPECT_EQ(read_file(save_companion_name), "");
        EXPECT_EQ(owner_of(save_companion_name), c.want_dat_uid);
        EXPECT_EQ(group_of(save_companion_name), c.want_dat_gid);
        EXPECT_EQ(owner_of(save_txt), c.want_txt_uid);
        EXPECT_EQ(group_of(save_txt), c.want_txt_gid);
    }

    // The player's next save after root's first one: nothing in its way, nothing said.
    unlink(save_name);
    unlink(save_companion_name);
    ASSERT_EQ(chown(".", 65534, 65534), 0);
    EXPECT_TRUE(save_with_progress(7).saved);
    stage_map.stage_progress = 8;
    const ChildRun next = in_child([] {
        become_nobody(gid_t(-1));
        save_game();
    });
    EXPECT_EQ(next.status, 0) << next.said;
    EXPECT_EQ(next.said, "");
    EXPECT_EQ(progress_of(read_file(save_txt)), "08");
}
