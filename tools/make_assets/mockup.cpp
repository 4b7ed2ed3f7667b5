// make_assets --mockup ASSET_DIR OUT.png WEATHER: a battle screen put together from the generated
// files through the kit, at the places the game draws them, to judge the pictures side by side.
// WEATHER 0 clear, 1 snow, 2 dark sky; 3 the stage map instead.
#include <string>
#include <vector>

#include "asset_table.h"
#include "kit.h"
#include "kit_testing.h"

namespace ma {

// Returns 0 when the PNG is written. It returns 1 when the kit test session fails to start or when
// writing fails.
int mockup(const char* dir, const char* out, int weather) {
    if (KitTestStart(2) != 0) return 1;
    // Loads a sheet as tile_count tiles cut in a grid sheet_columns wide. The row count is
    // tile_count / sheet_columns with integer division, so with 100 tiles and 10 columns that is
    // 10 rows of square tile_size tiles. Handles start at -1 before the load fills them.
    auto sheet = [&](AssetId id) {
        const AssetFile& f = asset_files[id];
        std::vector<GraphicHandle> h(f.tile_count, -1);
        LoadImageTiles((std::string(dir) + "/" + f.file).c_str(), f.tile_count, sheet_columns,
                       f.tile_count / sheet_columns, f.tile_size, f.tile_size, h.data());
        return h;
    };
    auto image = [&](const char* f) { return LoadImageFile((std::string(dir) + "/" + f).c_str(), 0); };
    auto a = sheet(ASSET_A), a2 = sheet(ASSET_A2), b = sheet(ASSET_B), su = sheet(ASSET_SUUJI), hk = sheet(ASSET_HAIKEI);
    GraphicHandle card = image(asset_files[ASSET_KARUTA].file), plate = image(asset_files[ASSET_KARUTA3].file);
    // The stage map takes this early branch. It loads the C sheet only here and skips the font
    // setup.
    if (weather == 3) {
        // The stage map: every plaque, one hovered, the box, the letters in their three looks.
        auto c = sheet(ASSET_C);
        ClearDrawTarget();
        // Tiles 0–17 sit in a grid of 6 per row, 72 apart across and 100 down. For example, i = 7
        // lands at (92, 220).
        for (int i = 0; i <= 17; i++) DrawImage(20 + 72 * (i % 6), 120 + 100 * (i / 6), c[i], 1);
        DrawImage(20, 120, c[19], 1);
        // The column-3, row-1 spot (236, 220) is where plaque 9 is drawn, so c[9] and c[39]
        // overlay it.
        DrawImage(20 + 72 * 3, 220, c[9], 1), DrawImage(20 + 72 * 3, 220, c[39], 1);
        // Ten letters 56 apart. The tile is 60 + j, except j = 2 takes 72 and j = 5 takes 25.
        for (int j = 0; j < 10; j++) DrawImage(30 + 56 * j, 10, c[(j == 2 ? 70 : j == 5 ? 20 : 60) + j], 1);
        DrawImage(520, 190, a2[2], 1);
        bool ok = KitTestWritePng(out);
        // KitTestEnd runs whether or not the write worked, and the result is reported only
        // afterwards.
        KitTestEnd();
        return ok ? 0 : 1;
    }
    // The font settings must come before any text drawing below.
    SetDefaultFontSize(12);
    SetDefaultFontWeight(4);
    ClearDrawTarget();
    ColorValue sky = weather == 2 ? MakeColor(30, 20, 50) : weather == 1 ? MakeColor(200, 205, 225) : MakeColor(120, 170, 230);
    DrawRectangle(0, 0, 640, 480, sky, 1);
    if (weather == 2)
        for (int i = 0; i < 12; i++) DrawImage(37 * i % 620, 11 * i % 100, su[74 + i % 5], 1);
    for (int i = 0; i < 10; i++) {
        // Ten 64-wide columns cover the 640-wide screen. Weather 2 skips both rows.
        if (weather != 2) DrawImage(64 * i, 128, hk[weather == 1 ? 27 : 35], 1);
        if (weather != 2) DrawImage(64 * i, 172, hk[weather == 1 ? 37 : 45], 1);
    }
    int cloud = weather == 2 ? 61 : 1;
    DrawImage(100, 30, hk[cloud], 1), DrawImage(164, 30, hk[cloud + 1], 1);
    DrawImage(400, 70, hk[weather == 2 ? 61 : 11], 1), DrawImage(464, 70, hk[weather == 2 ? 62 : 12], 1);
    DrawImage(380, 62, hk[weather == 2 ? 63 : 3], 1);
    int pillar = weather == 1 ? 57 : weather == 2 ? 48 : 51;
    // Five copies stacked upward at y = 170, 130, 90, 50, 10.
    for (int k = 0; k < 5; k++) DrawImage(240, 170 - 40 * k, hk[pillar], 1);
    DrawImage(180, 108, hk[weather == 1 ? 56 : 50], 1), DrawImage(180, 172, hk[weather == 1 ? 66 : 60], 1);
    DrawImage(420, 108, hk[weather == 1 ? 54 : weather == 2 ? 55 : 34], 1);
    DrawImage(420, 172, hk[weather == 1 ? 64 : weather == 2 ? 65 : 44], 1);
    // g is the first ground tile. Row r uses hk[g + 10r] at y = 167 + 64r, so for snow the rows
    // take 6, 16, 26, 36.
    int g = weather == 1 ? 6 : weather == 2 ? 8 : 0;
    for (int i = 0; i < 10; i++)
        for (int r = 0; r < 4; r++) DrawImage(64 * i, 167 + 64 * r, hk[g + 10 * r], 1), DrawImage(64 * i, 423, hk[24], 1);
    DrawImage(120, 167, hk[weather == 1 ? 46 : weather == 2 ? 42 : 40], 1);
    DrawImage(360, 167, hk[weather == 1 ? 47 : weather == 2 ? 43 : 41], 1);
    DrawImage(280, 120, a2[weather == 1 ? 51 : weather == 2 ? 52 : 50], 1), DrawImage(280, 170, a2[weather == 1 ? 61 : weather == 2 ? 62 : 60], 1);
    // Only weather 0 and 1 get the eight scattered tiles, each at x = 90 + 61i, y = 80 + 13(i %
    // 5).
    if (weather == 0)
        for (int i = 0; i < 8; i++) DrawImage(90 + 61 * i, 80 + 13 * (i % 5), hk[4], 1);
    if (weather == 1)
        for (int i = 0; i < 8; i++) DrawImage(90 + 61 * i, 80 + 13 * (i % 5), hk[5], 1);
    for (int x : {20, 300, 580}) {
        // Columns at x = 20, 300 and 580, each with a top piece starting above the screen at -28,
        // two middle pieces and a bottom piece.
        DrawImage(x, -28, hk[19], 1), DrawImage(x, 36, hk[29], 1), DrawImage(x, 100, hk[29], 1), DrawImage(x, 164, hk[39], 1);
    }
    // The top band is drawn after the columns so it covers their top ends.
    for (int i = 0; i < 10; i++) DrawImage(64 * i, 0, hk[9], 1);
    DrawImage(5, 0, plate, 1), DrawImage(505, 0, plate, 1);
    DrawTextAt(20, 10, "アルベルト", MakeColor(255, 255, 255));
    DrawTextAt(520, 10, "エミリ", MakeColor(255, 255, 255));
    DrawTextAt(100, 10, "先手", MakeColor(255, 255, 255));
    // s = 0 is the left status block at x = 20 and s = 1 the right one at x = 520.
    for (int s = 0; s < 2; s++) {
        int x = s ? 520 : 20;
        DrawImage(x, 30, su[10], 1), DrawImage(x + 20, 30, su[11], 1);
        DrawImage(x + 40, 30, su[1], 1), DrawImage(x + 55, 30, su[0], 1), DrawImage(x + 70, 30, su[s ? 4 : 0], 1);
        DrawImage(x, 45, su[20], 1);
        // 100 one-step background pieces, then the fill over them: 100 long on the left, 70 on the
        // right.
        for (int i = 0; i < 100; i++) DrawImage(x + 1 + i, 45, su[31], 1);
        for (int i = 0; i < (s ? 70 : 100); i++) DrawImage(x + 1 + i, 45, su[21], 1);
        DrawTextAt(x + 90, 40, "/100", MakeColor(255, 255, 255));
    }
    DrawImage(50, 190, a[20], 1);
    // The blend mode is set back to BLEND_NONE after each translucent draw so the draws after it
    // stay opaque.
    SetBlendMode(BLEND_ALPHA, 140), DrawImage(50, 190, a[12], 1), SetBlendMode(BLEND_NONE, 0);
    DrawImage(520, 190, a[41], 1);
    DrawImage(520, 190, a[3], 1);
    DrawImageMirrored(520, 190, a[54], 1);
    SetBlendMode(BLEND_ADD, 200);
    // Additive copies at x = 330, 355, 380, rotated 0, 2 and 4 radians.
    for (int k = 0; k < 3; k++) DrawImageRotated(330 + 25 * k, 215, 1.0, k * 2.0, a[62], 1);
    SetBlendMode(BLEND_NONE, 0);
    DrawImage(530, 170, su[1], 1), DrawImage(543, 170, su[2], 1);
    // Command lists and the card.
    for (int s = 0; s < 2; s++) {
        int x0 = s ? 480 : 0;
        for (int r = 0; r < 12; r++) {
            // Row 0 at y = 250 uses tiles 17–19, row 11 at 470 uses 37–39, and rows 1–10 at 250 +
            // 20r use 27–29. Each row is a cap, six middles and a cap, 160 wide.
            int y = r == 0 ? 250 : r == 11 ? 470 : 250 + 20 * r;
            int base = r == 0 ? 17 : r == 11 ? 37 : 27;
            DrawImage(x0, y, su[base], 1);
            for (int m = 0; m < 6; m++) DrawImage(x0 + 20 + 20 * m, y, su[base + 1], 1);
            DrawImage(x0 + 140, y, su[base + 2], 1);
        }
        // The top two rows get a translucent highlight at alpha 100.
        SetBlendMode(BLEND_ALPHA, 100);
        DrawImage(x0, 250, su[14], 1), DrawImage(x0, 270, su[24], 1);
        for (int m = 0; m < 6; m++) DrawImage(x0 + 20 + 20 * m, 250, su[15], 1), DrawImage(x0 + 20 + 20 * m, 270, su[25], 1);
        DrawImage(x0 + 140, 250, su[16], 1), DrawImage(x0 + 140, 270, su[26], 1);
        SetBlendMode(BLEND_NONE, 0);
        const char* names[10] = {"衝撃波", "火炎弾", "バブルアタック", "サンダー", "イチモクレン", "サンシャイン", "ムーンライト", "隕石", "花吹雪", "電龍"};
        // The ten names fill the middle rows from y = 270 to 450, each with a "9" at x0 + 130.
        for (int n = 0; n < 10; n++) {
            DrawTextAt(x0 + 20, 270 + 20 * n, names[n], MakeColor(45, 135, 255));
            DrawTextAt(x0 + 130, 270 + 20 * n, "9", MakeColor(255, 255, 255));
        }
    }
    DrawImage(145, 250, card, 1);
    DrawImage(152, 332, b[2], 1);
    DrawTextAt(152, 275, "火炎弾", MakeColor(255, 255, 255));
    DrawTextAt(152, 295, "敵に炎の弾を放つ。", MakeColor(255, 255, 255));
    // A skill-name bubble over the centre.
    SetBlendMode(BLEND_ALPHA, 140);
    DrawImage(260, 150, su[95], 1);
    for (int m = 0; m < 4; m++) DrawImage(280 + 20 * m, 150, su[96], 1);
    DrawImage(360, 150, su[97], 1);
    SetBlendMode(BLEND_NONE, 0);
    DrawImage(260, 150, su[80], 1);
    for (int m = 0; m < 4; m++) DrawImage(280 + 20 * m, 150, su[81], 1);
    DrawImage(360, 150, su[82], 1);
    // This call takes a second colour, black, after the white.
    DrawTextAt(285, 155, "火炎弾", MakeColor(255, 255, 255), MakeColor(0, 0, 0));
    bool ok = KitTestWritePng(out);
    KitTestEnd();
    return ok ? 0 : 1;
}

}  // namespace ma
