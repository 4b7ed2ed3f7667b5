// The save file: its 88 characters, what the loader makes of short, foreign or hand-edited files,
// and a save that either replaces "hako.txt" whole or leaves the old one alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "battle_state.h"
#include "box_state.h"
#include "save_file.h"
#include "stage_map_state.h"
#include "state.h"
#include "test_bmp.h"

namespace {

const std::string default_slots = "01020304050607080910";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override { reset_game_state(); }

    void set_slots(std::initializer_list<int> ids) {
        int k = 0;
        for (int id : ids) player.slots[k++] = id;
    }
    void expect_slots(std::initializer_list<int> ids) {
        int k = 0;
        for (int id : ids) EXPECT_EQ(player.slots[k++], id) << "slot " << k;
    }
    static std::string stock_of(const std::string& chars) { return chars.substr(save_stock_at); }

    ScratchDir dir;
};

TEST_F(SaveFile, TheDefaultsWrittenOut) {
    set_slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    stage_map.stage_progress = 3;
    save_game();
    EXPECT_EQ(read_file("hako.txt"), default_slots + "03:" + std::string(11, '1') + std::string(54, '0'));
    EXPECT_TRUE(exists("hako.dat"));
    EXPECT_EQ(read_file("hako.dat"), "");
    EXPECT_FALSE(exists("hako.txt.tmp"));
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
        EXPECT_EQ(std::string(out + 20, 2), c.field) << c.progress;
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
    EXPECT_EQ(std::string(out, 20), "00643700000000000001");
    EXPECT_EQ(out[save_marker_at], ':');
}

struct LoadCase {
    const char* name;
    std::string file;
    int slots[SLOT_COUNT];
    int progress;
    std::string stock;  // 65 counts as characters, '0' + n
};

TEST_F(SaveFile, LoadingTakesTheFieldsAsTheyCome) {
    const std::string zeros(65, '0');
    const std::string starting = "0" + std::string(10, '1') + std::string(54, '0');
    const LoadCase cases[] = {
        {"every count one", default_slots + "00:" + std::string(65, '1'), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0,
         std::string(65, '1')},
        {"only the slots", default_slots, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, starting},
        {"no marker", default_slots + "05" + "7" + std::string(65, '3'), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5,
         "3" + std::string(10, '1') + std::string(54, '3')},
        {"foreign characters", "x1;2 34\n050607080910\r5:" + std::string(64, '?') + ":",
         {1, 2, 3, 40, 5, 6, 7, 8, 9, 10}, 5, std::string(64, '0') + ":"},
        {"empty file", "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, "0" + std::string(10, '1') + std::string(54, '0')},
        {"beyond 88 is ignored", default_slots + "12:" + zeros + "99999999999999", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         12, zeros},
        {"counts of ten", default_slots + "17:" + std::string(65, ':'), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 17,
         std::string(65, ':')},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_game_state();
        write_file("hako.txt", c.file);
        load_game();
        for (int k = 0; k < SLOT_COUNT; k++) EXPECT_EQ(player.slots[k], c.slots[k]) << "slot " << k + 1;
        EXPECT_EQ(stage_map.stage_progress, c.progress);
        for (int i = 0; i < save_stock_ids; i++) EXPECT_EQ(box.skill_stock[i], c.stock[i] - '0') << "skill " << i;
    }
}

// A pair can read up to 110: such slots would index the skill tables, so they are emptied, and
// the progress is held to 0..18.
TEST_F(SaveFile, HandEditedValuesNeverLeaveTheirRange) {
    write_file("hako.txt", std::string("64") + "65" + ":0" + "99" + "::" + "0:" + "00" + "01" + "9:" + "6:" + "::" + ":" +
                               std::string(65, '2'));
    load_game();
    expect_slots({64, 0, 0, 0, 0, 10, 0, 1, 0, 0});
    EXPECT_EQ(stage_map.stage_progress, 18);
    const struct {
        const char* field;
        int progress;
    } cases[] = {{"18", 18}, {"19", 18}, {"::", 18}, {"1:", 18}, {"00", 0}, {"-5", 5}};
    for (const auto& c : cases) {
        write_file("hako.txt", default_slots + c.field + ":");
        load_game();
        EXPECT_EQ(stage_map.stage_progress, c.progress) << c.field;
    }
}

TEST_F(SaveFile, WithoutAFileTheGameStartsFresh) {
    load_game();
    expect_slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(stage_map.stage_progress, 0);
    for (int i = 0; i < box_skill_ids; i++) EXPECT_EQ(box.skill_stock[i], i <= 10 ? 1 : 0) << i;
    EXPECT_FALSE(exists("hako.txt"));  // reading creates nothing
}

TEST_F(SaveFile, ASaveReadBackGivesTheSameGameSaveForTheLimits) {
    set_slots({12, 0, 64, 33, 33, 1, 2, 3, 40, 48});
    stage_map.stage_progress = 9;
    for (int i = 0; i < save_stock_ids; i++) box.skill_stock[i] = (i * 7) % 14;  // 0..13
    box.skill_stock[65] = 0;
    save_game();
    const std::string first = read_file("hako.txt");
    ASSERT_EQ(first.size(), size_t(save_length));
    reset_game_state();
    load_game();
    expect_slots({12, 0, 64, 33, 33, 1, 2, 3, 40, 48});
    EXPECT_EQ(stage_map.stage_progress, 9);
    for (int i = 0; i < save_stock_ids; i++) EXPECT_EQ(box.skill_stock[i], std::min((i * 7) % 14, 10)) << i;
    save_game();
    EXPECT_EQ(read_file("hako.txt"), first);
    // Progress 0 comes back as 1.
    stage_map.stage_progress = 0;
    save_game();
    load_game();
    EXPECT_EQ(stage_map.stage_progress, 1);
}

TEST_F(SaveFile, ASaveReplacesTheOldOneAndEmptiesTheCompanion) {
    write_file("hako.txt", std::string(200, 'z'));
    write_file("hako.dat", "leftover");
    set_slots({5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    stage_map.stage_progress = 4;
    save_game();
    EXPECT_EQ(read_file("hako.txt"), "0505050505050505050504:" + std::string(11, '1') + std::string(54, '0'));
    EXPECT_EQ(read_file("hako.dat"), "");
    EXPECT_FALSE(exists("hako.txt.tmp"));
}

// The new save cannot be written, or cannot take the old one's place: the old one stays as it was
// and no half-written file is left behind.
TEST_F(SaveFile, AFailedSaveKeepsTheOldOne) {
    const std::string old = default_slots + "07:" + std::string(65, '4');
    write_file("hako.txt", old);
    stage_map.stage_progress = 12;
    ASSERT_EQ(mkdir("hako.txt.tmp", 0755), 0);  // the temporary file cannot be created
    write_file("hako.txt.tmp/keep", "x");
    testing::internal::CaptureStderr();
    save_game();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("hako.txt not saved"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(read_file("hako.txt"), old);
    EXPECT_TRUE(exists("hako.txt.tmp/keep"));
    EXPECT_TRUE(exists("hako.dat"));  // the companion comes first, whatever becomes of the save
    EXPECT_EQ(read_file("hako.dat"), "");

    // The name is taken by a folder that a file cannot replace.
    ScratchDir other;
    ASSERT_EQ(mkdir("hako.txt", 0755), 0);
    write_file("hako.txt/keep", "x");
    testing::internal::CaptureStderr();
    save_game();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hako.txt not saved"), std::string::npos);
    EXPECT_TRUE(exists("hako.txt/keep"));
    EXPECT_FALSE(exists("hako.txt.tmp"));
    load_game();  // a folder reads as a file of nothing
    EXPECT_EQ(stage_map.stage_progress, 0);
}

mode_t mode_of(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

// The rename puts a new file in the old one's place: it must not drop the player's permissions,
// nor replace a file the player may not write.
TEST_F(SaveFile, ASaveKeepsThePermissionsTheOldOneHad) {
    write_file("hako.txt", default_slots + "03:" + std::string(65, '1'));
    ASSERT_EQ(chmod("hako.txt", 0640), 0);
    stage_map.stage_progress = 6;
    save_game();
    EXPECT_EQ(read_file("hako.txt").substr(20, 2), "06");
    EXPECT_EQ(mode_of("hako.txt"), mode_t(0640));

    ASSERT_EQ(chmod("hako.txt", 0444), 0);
    const std::string before = read_file("hako.txt");
    stage_map.stage_progress = 9;
    testing::internal::CaptureStderr();
    save_game();
    const std::string said = testing::internal::GetCapturedStderr();
    if (geteuid() == 0) {  // root may write it, and the save keeps its bits
        EXPECT_EQ(read_file("hako.txt").substr(20, 2), "09");
    } else {
        EXPECT_EQ(read_file("hako.txt"), before);
        EXPECT_NE(said.find("hako.txt not saved"), std::string::npos) << said;
    }
    EXPECT_EQ(mode_of("hako.txt"), mode_t(0444));
    EXPECT_FALSE(exists("hako.txt.tmp"));
}

// A save the game did not write is still read as the game reads it, with one line saying so.
TEST_F(SaveFile, AForeignSaveIsReadAndReported) {
    const std::string good = default_slots + "05:" + std::string(65, '1');
    const struct {
        const char* name;
        std::string file;
        bool reported;
    } cases[] = {
        {"the game's own", good, false},
        {"short", default_slots, true},
        {"long", good + "\n", true},
        {"foreign characters", default_slots + "05:" + std::string(64, '1') + "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_game_state();
        write_file("hako.txt", c.file);
        testing::internal::CaptureStderr();
        load_game();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("hako.txt is not a save of this game") != std::string::npos, c.reported) << said;
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(player.slots[9], 10);
        EXPECT_EQ(stage_map.stage_progress, 5 * (c.file.size() > 20));
    }
}

}  // namespace
