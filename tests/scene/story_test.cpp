// storyscene: the rows and faces press by press, the held button counting once, the status display
// in the frame of the twentieth press, the pacing and the exits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/test_bmp.h"
#include "kit_testing.h"
#include "story.h"

namespace {

const uint32_t face_colours[face_count] = {0x102030, 0x405060, 0x708090};

std::vector<uint32_t> pixels(int y0, int y1) {
    std::vector<uint32_t> px;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < 640; x++) px.push_back(KitTestPixel(x, y));
    return px;
}

int lit(const std::vector<uint32_t>& px) {
    int n = 0;
    for (uint32_t p : px) n += p != 0;
    return n;
}

class Story : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < face_count; i++)
            ASSERT_TRUE(write_bmp(dir.file(face_files[i]), 32, 32, [&](int, int) { return face_colours[i]; }));
        start();
    }
    void start() {
        KitTestEnd();
        setenv("KIT_HEADLESS", "1", 1);
        reset_story_state();
        ASSERT_EQ(story_start_up(), 0);
    }
    void TearDown() override { KitTestEnd(); }

    int frame(int buttons) {
        KitTestSetInput(0, 0, buttons);
        return story_frame();
    }
    // The face in the picture just presented, -1 for none.
    static int face_shown() {
        const uint32_t p = KitTestPixel(40 + 16, 2 + 16);
        for (int i = 0; i < face_count; i++)
            if (p == face_colours[i]) return i;
        return p == 0 ? -1 : -2;
    }
    // The font the program sets: the first frame's texts must match lines drawn with it.
    static void story_font() {
        SetDefaultFontFace("ＭＳ 明朝", -1);
        SetDefaultFontSize(15);
        SetDefaultFontWeight(3);
    }
    // The dialogue lines as drawn on their own at x 40 and y 410, 430, 450.
    static std::vector<uint32_t> lines_alone(const DialogueLine& row) {
        story_font();
        ClearDrawTarget();
        const int ys[3] = {410, 430, 450};
        for (int i = 0; i < 3; i++)
            if (row.text[i] != nullptr) DrawTextAt(40, ys[i], row.text[i], MakeColor(255, 255, 255), 0);
        return pixels(400, 480);
    }

    ScratchDir dir;
};

// The face after a row's change: row 2 brings face 1, row 10 face 2.
int face_after_row(int row) { return row >= 10 ? 2 : row >= 2 ? 1 : 0; }

int line_count(int row) { return row == 6 ? 3 : (row == 5 || row == 11 || row == 19) ? 2 : 1; }

TEST_F(Story, EachPressShowsTheNextRowAndAFaceChangeShowsAFrameLater) {
    for (int row = 0; row < dialogue_row_count; row++) {
        SCOPED_TRACE("row " + std::to_string(row));
        const int buttons_frames[2] = {row == 0 ? 0 : MOUSE_LEFT, 0};
        for (int f = 0; f < 2; f++) {
            EXPECT_EQ(frame(buttons_frames[f]), STORY_CONTINUE);
            EXPECT_EQ(story.dialogue_step, row);
            // The face is drawn before the row's change, so a new press shows the previous face.
            EXPECT_EQ(face_shown(), f == 0 ? face_after_row(row - 1 < 0 ? 0 : row - 1) : face_after_row(row));
            const std::vector<uint32_t> shown = pixels(400, 480);
            int lines = 0;
            for (int y : {410, 430, 450}) {
                std::vector<uint32_t> band = pixels(y, y + 20);
                lines += lit(band) > 0;
            }
            EXPECT_EQ(lines, line_count(row));
            const std::vector<uint32_t> alone = lines_alone(dialogue_lines[row]);
            ASSERT_GT(lit(alone), 0);
            EXPECT_TRUE(shown == alone);
        }
    }
    EXPECT_EQ(story.status_shown, 0);
}

TEST_F(Story, AHeldButtonCountsOnce) {
    for (int i = 0; i < 10; i++) frame(MOUSE_LEFT);
    EXPECT_EQ(story.dialogue_step, 1);
    frame(MOUSE_RIGHT);  // only the left button counts
    frame(MOUSE_RIGHT);
    EXPECT_EQ(story.dialogue_step, 1);
    frame(MOUSE_LEFT);
    EXPECT_EQ(story.dialogue_step, 2);
}

TEST_F(Story, TheTwentiethPressShowsTheStatusDisplayInTheSameFrame) {
    frame(0);
    for (int i = 0; i < 19; i++) {
        frame(MOUSE_LEFT);
        frame(0);
    }
    ASSERT_EQ(story.dialogue_step, 19);
    frame(MOUSE_LEFT);
    EXPECT_EQ(story.status_shown, 1);
    EXPECT_EQ(story.dialogue_step, 0);
    EXPECT_EQ(face_shown(), 2);            // the current face, then the status over it
    EXPECT_EQ(lit(pixels(400, 480)), 0);  // row 20 has no texts
    EXPECT_GT(lit(pixels(20, 80)), 0);
    const uint64_t with_face = KitTestBufferHash();

    frame(0);
    EXPECT_EQ(face_shown(), -1);  // from now on only the status display
    const uint64_t status = KitTestBufferHash();
    EXPECT_NE(status, with_face);
    // Presses still count, with nothing to show for it: the dialogue never restarts.
    frame(MOUSE_LEFT);
    frame(0);
    frame(MOUSE_LEFT);
    EXPECT_EQ(story.dialogue_step, 2);
    EXPECT_EQ(story.status_shown, 1);
    EXPECT_EQ(KitTestBufferHash(), status);
}

TEST_F(Story, StatusDisplayTextsSitInTwoColumns) {
    story.status_shown = 1;
    frame(0);
    const struct {
        int x, y;
    } texts[] = {{20, 20}, {20, 40}, {20, 60}, {100, 40}, {100, 60}, {320, 20}, {320, 40}, {320, 60}, {400, 40}, {400, 60}};
    for (const auto& t : texts) {
        int n = 0;
        for (int y = t.y; y < t.y + 18; y++)
            for (int x = t.x; x < t.x + 16; x++) n += KitTestPixel(x, y) != 0;
        EXPECT_GT(n, 0) << t.x << "," << t.y;
    }
    int outside = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (!((x >= 20 && x < 200 && y >= 20 && y < 80) || (x >= 320 && x < 500 && y >= 20 && y < 80)))
                outside += KitTestPixel(x, y) != 0;
    EXPECT_EQ(outside, 0);

    // Texts and numbers byte for byte, white, in the program's font.
    const uint64_t shown = KitTestBufferHash();
    story_font();
    ClearDrawTarget();
    const ColorValue white = MakeColor(255, 255, 255);
    DrawTextAt(20, 20, "ヨシア", white, 0);
    DrawTextAt(20, 40, "HP", white, 0);
    DrawTextAt(20, 60, "MP", white, 0);
    DrawTextAt(100, 40, "100", white, 0);
    DrawTextAt(100, 60, "0", white, 0);
    DrawTextAt(320, 20, "キミコ", white, 0);
    DrawTextAt(320, 40, "HP", white, 0);
    DrawTextAt(320, 60, "MP", white, 0);
    DrawTextAt(400, 40, "100", white, 0);
    DrawTextAt(400, 60, "0", white, 0);
    EXPECT_EQ(KitTestBufferHash(), shown);
}

TEST_F(Story, MissingFacesStillShowTheTexts) {
    for (const char* f : face_files) std::remove(dir.file(f).c_str());
    start();
    frame(0);
    EXPECT_EQ(face_shown(), -1);
    EXPECT_GT(lit(pixels(410, 430)), 0);
}

// At least 16 ms between the ends of successive waits; the first never sleeps, nor one after a
// frame that took longer. A wrong sleep costs a whole frame every time, a busy machine's delay
// only now and then: the upper bounds get a few tries.
TEST_F(Story, WaitNextFramePacesTheEndsOfItsWaits) {
    bool first_at_once = false, late_at_once = false;
    for (int attempt = 0; attempt < 5 && !(first_at_once && late_at_once); attempt++) {
        reset_story_state();
        const int t0 = GetTickMilliseconds(0);
        wait_next_frame();
        const int first = story.last_frame_end_ms;
        first_at_once |= first - t0 < 16;
        wait_next_frame();
        const int second = story.last_frame_end_ms;
        EXPECT_GE(second - first, 16);
        Sleep(30);
        wait_next_frame();
        EXPECT_GE(story.last_frame_end_ms - second, 30);
        late_at_once |= story.last_frame_end_ms - second < 30 + 16;
    }
    EXPECT_TRUE(first_at_once) << "the first wait slept";
    EXPECT_TRUE(late_at_once) << "the wait after a 30 ms frame slept";
}

TEST_F(Story, EscapeAndAClosedWindowEndTheLoop) {
    frame(0);
    KitTestSetInput(0, 0, 0, {KEY_ESCAPE});
    EXPECT_EQ(story_frame(), STORY_EXIT);
    EXPECT_EQ(KitTestPresentCount(), 2);  // after the present
    KitTestSetInput(0, 0, 0);
    KitTestCloseWindow();
    EXPECT_EQ(story_frame(), STORY_EXIT);
    EXPECT_EQ(KitTestPresentCount(), 2);  // before it
}

std::string bytes(const char* s) { return s == nullptr ? std::string("(none)") : std::string(s); }

TEST(DialogueTable, TrickyTextsByteForByte) {
    const std::string dots = "\xEF\xBD\xA5\xEF\xBD\xA5\xEF\xBD\xA5";  // three half-width middle dots
    const std::string ideographic_space = "\xE3\x80\x80";
    for (int row = 0; row < dialogue_row_count; row++) {
        EXPECT_EQ(dialogue_lines[row].step, row);
        for (const char* t : dialogue_lines[row].text) {
            if (t == nullptr) continue;
            EXPECT_EQ(std::string(t).find("\xE3\x83\xBB"), std::string::npos) << "row " << row;
        }
    }
    EXPECT_EQ(bytes(dialogue_lines[17].text[0]), u8"ずっと･･･あんたが嫌いだった！　");
    EXPECT_EQ(bytes(dialogue_lines[17].text[0]).substr(bytes(dialogue_lines[17].text[0]).size() - 3), ideographic_space);
    for (int row : {10, 11, 13, 16, 17})
        EXPECT_NE(bytes(dialogue_lines[row].text[0]).find(dots), std::string::npos) << "row " << row;
    EXPECT_NE(bytes(dialogue_lines[19].text[1]).find(dots), std::string::npos);
    EXPECT_EQ(bytes(dialogue_lines[3].text[0]), u8"これはどういう事だ？　ウンコじゃないか。");
    EXPECT_EQ(bytes(dialogue_lines[8].text[0]), u8"やった！　じゃあこれでオレも魔王になれるんだね。");
    EXPECT_EQ(bytes(dialogue_lines[16].text[0]), u8"ちょまっ･･･！　いきなり何だよ！");
    // Rows that build on the one before keep its lines above the new one.
    EXPECT_EQ(bytes(dialogue_lines[5].text[0]), bytes(dialogue_lines[4].text[0]));
    EXPECT_EQ(bytes(dialogue_lines[6].text[0]), bytes(dialogue_lines[4].text[0]));
    EXPECT_EQ(bytes(dialogue_lines[6].text[1]), bytes(dialogue_lines[5].text[1]));
    EXPECT_EQ(bytes(dialogue_lines[11].text[0]), bytes(dialogue_lines[10].text[0]));
    EXPECT_EQ(bytes(dialogue_lines[19].text[0]), bytes(dialogue_lines[18].text[0]));
}

// Every row as written for the program: texts, their lines and the face change.
TEST(DialogueTable, EveryRowByteForByte) {
    const DialogueLine expected[dialogue_row_count] = {
        {0, {"やっと辿り着いた。", nullptr, nullptr}, no_face_change},
        {1, {"でもこれは、ウンコ！", nullptr, nullptr}, no_face_change},
        {2, {"おめでとう。", nullptr, nullptr}, 1},
        {3, {"これはどういう事だ？　ウンコじゃないか。", nullptr, nullptr}, no_face_change},
        {4, {"ええ、その通りです。", nullptr, nullptr}, no_face_change},
        {5, {"ええ、その通りです。", "でもこれこそ、あなたが求めていた原始の宝珠。", nullptr}, no_face_change},
        {6, {"ええ、その通りです。", "でもこれこそ、あなたが求めていた原始の宝珠。", "見た目に、惑わされてはいけません。"}, no_face_change},
        {7, {"やった！", nullptr, nullptr}, no_face_change},
        {8, {"やった！　じゃあこれでオレも魔王になれるんだね。", nullptr, nullptr}, no_face_change},
        {9, {"ところがどっこい、そういう訳にはいきません。", nullptr, nullptr}, no_face_change},
        {10, {"そう･･･原始の宝珠は、全部で５つ。", nullptr, nullptr}, 2},
        {11, {"そう･･･原始の宝珠は、全部で５つ。", "その全てを集めたときに、魔王の契約が交わされるの。", nullptr}, 2},
        {12, {"久しぶりね、ヨシア。", nullptr, nullptr}, no_face_change},
        {13, {"･･･キミコ？", nullptr, nullptr}, no_face_change},
        {14, {"悪いけど、あなたには、ここで死んでもらうわ。", nullptr, nullptr}, no_face_change},
        {15, {"魔王になるのは、この私よ！", nullptr, nullptr}, no_face_change},
        {16, {"ちょまっ･･･！　いきなり何だよ！", nullptr, nullptr}, no_face_change},
        {17, {"ずっと･･･あんたが嫌いだった！　", nullptr, nullptr}, no_face_change},
        {18, {"たいした能力もないくせに、", nullptr, nullptr}, no_face_change},
        {19, {"たいした能力もないくせに、", "それで魔王になろうだなんて･･･許せない消えて！", nullptr}, no_face_change},
    };
    for (int row = 0; row < dialogue_row_count; row++) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(dialogue_lines[row].step, expected[row].step);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(bytes(dialogue_lines[row].text[i]), bytes(expected[row].text[i])) << "line " << i + 1;
        EXPECT_EQ(dialogue_lines[row].face_after, expected[row].face_after);
    }
    EXPECT_EQ(dialogue_line_y[0], 410);
    EXPECT_EQ(dialogue_line_y[1], 430);
    EXPECT_EQ(dialogue_line_y[2], 450);
}

}  // namespace
