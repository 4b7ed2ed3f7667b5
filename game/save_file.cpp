#include "save_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "battle_state.h"
#include "box_state.h"
#include "opponents.h"
#include "skills.h"
#include "stage_map_state.h"

namespace {

constexpr int max_skill_id = LAST_SKILL_ID;
static_assert(save_stock_ids == SKILL_COUNT, "a count for every skill id");
constexpr int max_link_hops = 40;     // the kernel's own limit on a chain of links
constexpr int temp_name_tries = 100;  // names already taken before the save gives up
constexpr long scan_limit = 1 << 16;  // how far the loader looks for where a foreign file ends

// '0'..'9' and ':' are 0..10; anything else counts as 0.
int char_value(char c) { return c >= '0' && c <= ':' ? c - '0' : 0; }
bool is_save_char(char c) { return c >= '0' && c <= ':'; }

char value_char(int v) {
    if (v < 1) return '0';
    if (v > 10) return ':';
    return char('0' + v);
}

void set_starting_slots() {
    for (int k = 1; k <= SLOT_COUNT; k++) player.slots[k - 1] = k;
}

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "a special file";
}

// The file a save replaces: hako.txt, or the end of its chain of links, so that a save kept in
// another folder stays there and the link stays a link.
struct SaveTarget {
    char path[PATH_MAX];
    int folder_length;  // of path up to and with its last '/'; 0 for the current folder
    bool through_link;
};

void set_folder(SaveTarget& t) {
    const char* slash = std::strrchr(t.path, '/');
    t.folder_length = slash != nullptr ? int(slash - t.path) + 1 : 0;
}

// A link to nothing yet is followed to the name it gives: the save creates the file there. False,
// with errno set, when the chain cannot be followed.
bool find_target(SaveTarget& t) {
    std::snprintf(t.path, sizeof t.path, "%s", save_name);
    t.through_link = false;
    for (int hop = 0;; hop++) {
        set_folder(t);
        struct stat st;
        if (lstat(t.path, &st) != 0) return errno == ENOENT;
        if (!S_ISLNK(st.st_mode)) return true;
        if (hop == max_link_hops) {
            errno = ELOOP;
            return false;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(t.path, link, sizeof link);
        if (n < 0) return false;
        // A relative target is read from the link's own folder.
        const int keep = link[0] == '/' ? 0 : t.folder_length;
        if (n == ssize_t(sizeof link) || keep + n >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(t.path + keep, link, size_t(n));
        t.path[keep + n] = '\0';
        t.through_link = true;
    }
}

// One line on stderr for a save that did not happen: the screens say nothing of it. error 0: the
// reason says it all.
void report_unsaved(const SaveTarget* t, const char* why, int error) {
    char line[2 * PATH_MAX];
    int n = std::snprintf(line, sizeof line, "cardbattle: %s not saved: %s", save_name, why);
    if (error != 0 && n < int(sizeof line)) n += std::snprintf(line + n, sizeof line - n, " (%s)", std::strerror(error));
    if (t != nullptr && t->through_link && n < int(sizeof line))
        n += std::snprintf(line + n, sizeof line - n, "; it is a link to %s", t->path);
    if (n < int(sizeof line)) std::snprintf(line + n, sizeof line - n, "; the old one stays as it was");
    std::fprintf(stderr, "%s\n", line);
}

// The new copy, beside the file it replaces, under a name that no file or link has: O_EXCL makes
// sure of that, the random suffix only makes a clash unlikely. The mode is a new file's (the
// umask applies) until an old save's is put on it.
int create_temp(const SaveTarget& t, char name[PATH_MAX]) {
    if (t.folder_length + int(sizeof save_temp_pattern) > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(name, t.path, size_t(t.folder_length));
    std::memcpy(name + t.folder_length, save_temp_pattern, sizeof save_temp_pattern);
    char* suffix = name + t.folder_length + save_temp_prefix_length;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static uint64_t counter = 0;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t x = uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec) + (uint64_t(getpid()) << 40);
    for (int attempt = 0; attempt < temp_name_tries; attempt++) {
        uint64_t z = (x += 0x9E3779B97F4A7C15u + counter++);  // splitmix64
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        for (int i = 0; i < save_temp_suffix_length; i++) suffix[i] = letters[(z >> (8 * i)) % (sizeof letters - 1)];
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno is EEXIST
}

// The folder the save's file is in, as a path to open.
void folder_of(const SaveTarget& t, char folder[PATH_MAX]) {
    if (t.folder_length == 0) std::snprintf(folder, PATH_MAX, ".");
    else std::snprintf(folder, PATH_MAX, "%.*s", t.folder_length, t.path);
}

// A file root makes new in a folder that is not root's is the folder owner's, as if they had
// made it: one of root's there would stop their next save and their next `make run`. Wherever it
// may: the file is made either way.
void give_to_folder_owner(int fd, const char* folder) {
    if (geteuid() != 0) return;
    struct stat dir, now;
    if (stat(folder, &dir) != 0 || dir.st_uid == 0 || fstat(fd, &now) != 0) return;
    if (now.st_uid != dir.st_uid || now.st_gid != dir.st_gid) (void)!fchown(fd, dir.st_uid, dir.st_gid);
}

// Root gives the copy the old save's owner and group; anyone else may keep the group where they
// belong to it. Where neither may be, the copy is the player's own, as a new file is. True when
// both were kept.
bool keep_owner(int fd, const struct stat& old) {
    struct stat now;
    if (fstat(fd, &now) != 0) return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
    if (fchown(fd, old.st_uid, old.st_gid) == 0) return true;
    return now.st_gid != old.st_gid && fchown(fd, uid_t(-1), old.st_gid) == 0 && now.st_uid == old.st_uid;
}

// Every character reaches the disk before the rename, so a crash leaves the old save or the new
// one. The new copy takes the old one's owner, group and permission bits (owner first: a chown
// clears the set-id bits), since the rename would otherwise drop them; a first save is a new
// file's, root's going to the folder's owner.
bool write_temp(const SaveTarget& t, int fd, const char* chars, const struct stat* old) {
    if (old == nullptr) {
        char folder[PATH_MAX];
        folder_of(t, folder);
        give_to_folder_owner(fd, folder);
    } else {
        keep_owner(fd, *old);  // wherever it may: the save goes on either way
        if (fchmod(fd, old->st_mode & 07777) != 0) {
            report_unsaved(&t, "the old one's permissions cannot be kept", errno);
            return false;
        }
    }
    for (int done = 0; done < save_length;) {
        const ssize_t n = write(fd, chars + done, size_t(save_length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            report_unsaved(&t, "its new copy cannot be written", n < 0 ? errno : ENOSPC);
            return false;
        }
        done += int(n);
    }
    // EINVAL: a file system that has no sync to offer; its bytes are as safe as it keeps them.
    if (fsync(fd) != 0 && errno != EINVAL) {
        report_unsaved(&t, "its new copy did not reach the disk", errno);
        return false;
    }
    return true;
}

// The rename lasts through a power cut only once the folder that records it is synced. The save
// is made by now; a failure here is said, and the next save tries again.
void sync_folder(const SaveTarget& t) {
    char folder[PATH_MAX];
    folder_of(t, folder);
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && (fsync(fd) == 0 || errno == EINVAL);
    const int error = errno;
    if (fd >= 0) close(fd);
    if (!synced)
        std::fprintf(stderr,
                     "cardbattle: %s saved, but its folder %s was not synced (%s): a power cut now may bring "
                     "back the old one\n",
                     save_name, folder, std::strerror(error));
}

// One line for a hako.dat the save did not empty or make; error 0: the reason says it all.
void report_companion(const char* what, const char* why, int error) {
    char line[2 * PATH_MAX];
    int n = std::snprintf(line, sizeof line, "cardbattle: %s %s: %s", save_companion_name, what, why);
    if (error != 0 && n < int(sizeof line)) std::snprintf(line + n, sizeof line - n, " (%s)", std::strerror(error));
    std::fprintf(stderr, "%s\n", line);
}

// hako.dat, made empty or emptied. Only a regular file is: a link is not followed (its target may
// be any file of anyone's), and a FIFO, a device or a folder is never opened, since an open could
// wait for a reader for ever. What is left as it was is named in one line, and the save of
// hako.txt goes on.
void empty_companion() {
    const char* const left = "not emptied, and left as it was";
    for (int attempt = 0;; attempt++) {
        int fd = open(save_companion_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            give_to_folder_owner(fd, ".");
            close(fd);
            return;
        }
        if (errno != EEXIST) return report_companion("not made", "it cannot be created", errno);
        struct stat st;
        // Gone again, or made again, between two calls: the name is looked at anew, a few times.
        const bool again = attempt < 3;
        if (lstat(save_companion_name, &st) != 0) {
            if (errno == ENOENT && again) continue;
            return report_companion(left, "it cannot be looked at", errno);
        }
        if (S_ISLNK(st.st_mode)) {
            char to[PATH_MAX], why[PATH_MAX + 64];
            const ssize_t n = readlink(save_companion_name, to, sizeof to - 1);
            to[n > 0 ? n : 0] = '\0';
            std::snprintf(why, sizeof why, "it is a link to %s, which a save never follows", to);
            return report_companion(left, why, 0);
        }
        if (S_ISREG(st.st_mode)) {
            // O_NONBLOCK: a file another program holds a lease on is not waited for either.
            fd = open(save_companion_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT && again) continue;
            if (fd < 0) return report_companion(left, "it cannot be opened", errno);
            if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                close(fd);
                if (again) continue;
            } else {
                const int emptied = ftruncate(fd, 0) == 0 ? 0 : errno;
                close(fd);
                if (emptied != 0) report_companion(left, "it cannot be emptied", emptied);
                return;
            }
        }
        char why[64];
        std::snprintf(why, sizeof why, "it is %s, not a file", kind_of(st.st_mode));
        return report_companion(left, why, 0);
    }
}

// What the loader saw of the file: the characters it reads, and enough of the rest to tell the
// player what the file is when it is not a save of the game's own.
struct SaveScan {
    char head[save_read_limit];
    int head_count = 0;
    long bytes = 0;
    bool more = false;       // the file goes on past scan_limit
    long characters = 0;     // UTF-8 code points
    bool utf8 = true;        // the bytes are UTF-8 text
    bool blank_tail = true;  // nothing but spaces and line breaks after the first 88 bytes
    int pending = 0;         // continuation bytes the current character still needs
    unsigned char lo = 0x80, hi = 0xBF;  // the range its next one must be in

    void add(const unsigned char* p, long n) {
        for (long i = 0; i < n; i++, bytes++) {
            const unsigned char b = p[i];
            if (head_count < save_read_limit) head[head_count++] = char(b);
            if (bytes >= save_length && b != ' ' && b != '\t' && b != '\r' && b != '\n') blank_tail = false;
            if (utf8) utf8_step(b);
        }
    }
    void utf8_step(unsigned char b) {
        if (pending > 0) {
            if (b < lo || b > hi) utf8 = false;
            pending--;
            lo = 0x80, hi = 0xBF;
            return;
        }
        characters++;
        if (b < 0x80) return;
        if (b >= 0xC2 && b <= 0xDF) pending = 1;
        else if (b >= 0xE0 && b <= 0xEF) pending = 2, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4) pending = 3, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        else utf8 = false;
    }
    void finish() {
        if (pending > 0 && !more) utf8 = false;
    }
};

// Whether the file is what a save of the game's own holds: 88 characters, each 0-9 or ':', and
// after them at most the spaces and line breaks an editor adds. Otherwise one line says what it
// is, counting characters, or bytes where the file is not UTF-8 text.
void report_foreign_save(const SaveScan& s) {
    int first_foreign = -1;
    for (int i = 0; i < save_length && first_foreign < 0; i++)
        if (i >= s.head_count || !is_save_char(s.head[i])) first_foreign = i;
    if (first_foreign < 0 && s.blank_tail && !s.more) return;
    const char* at_least = s.more ? "at least " : "";
    if (!s.utf8) {
        std::fprintf(stderr,
                     "cardbattle: %s is not a save of this game (%s%ld bytes that are not UTF-8 text, not %d "
                     "characters); read as far as it goes\n",
                     save_name, at_least, s.bytes, save_length);
    } else if (s.characters != save_length || s.more || first_foreign < 0) {
        std::fprintf(stderr, "cardbattle: %s is not a save of this game (%s%ld characters, not %d); read as far as it goes\n",
                     save_name, at_least, s.characters, save_length);
    } else {
        // Every character before it is one of the save's own, one byte each: the byte's place is
        // the character's.
        std::fprintf(stderr,
                     "cardbattle: %s is not a save of this game (character %d is not 0-9 or ':'); such "
                     "characters read as 0\n",
                     save_name, first_foreign + 1);
    }
}

void start_fresh() {
    stage_map.stage_progress = 0;
    set_starting_slots();
}

}  // namespace

void read_save_chars(const char* chars, int count) {
    int value[save_length] = {};
    for (int i = 0; i < count && i < save_length; i++) value[i] = char_value(chars[i]);
    // A hand-edited pair can read up to 110: such a slot is emptied, such a progress clamped.
    for (int k = 1; k <= SLOT_COUNT; k++) {
        const int* pair = value + save_slots_at + save_slot_chars * (k - 1);
        const int id = 10 * pair[0] + pair[1];
        player.slots[k - 1] = id <= max_skill_id ? id : 0;
    }
    const int progress = 10 * value[save_progress_at] + value[save_progress_at + 1];
    stage_map.stage_progress = progress < max_stage_progress ? progress : max_stage_progress;
    for (int i = 0; i < save_stock_ids; i++) box.skill_stock[i] = value[save_stock_at + i];
    if (value[save_marker_at] != 10)
        for (int i = 1; i <= starting_skill_last; i++) box.skill_stock[i] = 1;
}

void write_save_chars(char out[save_length]) {
    for (int k = 0; k < SLOT_COUNT; k++) {
        int id = player.slots[k];
        if (id < 0 || id > max_skill_id) id = 0;  // never written by the game; kept two digits
        char* pair = out + save_slots_at + save_slot_chars * k;
        pair[0] = char('0' + id / 10);
        pair[1] = char('0' + id % 10);
    }
    int progress = stage_map.stage_progress;
    if (progress < 2) progress = 1;
    if (progress > STAGE_COUNT) progress = max_stage_progress;
    out[save_progress_at] = char('0' + progress / 10);
    out[save_progress_at + 1] = char('0' + progress % 10);
    out[save_marker_at] = ':';
    for (int i = 0; i < save_stock_ids; i++) out[save_stock_at + i] = value_char(box.skill_stock[i]);
}

void load_game() {
    // O_NONBLOCK: a FIFO opens at once, without waiting for a writer, and fstat then tells it from
    // a file. A link is followed: a save kept elsewhere is read there.
    const int fd = open(save_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            std::fprintf(stderr, "cardbattle: %s cannot be read (%s); read as no save\n", save_name, std::strerror(errno));
        start_fresh();
        return;
    }
    struct stat st;
    const bool stated = fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        if (stated) std::fprintf(stderr, "cardbattle: %s is %s, not a file; read as no save\n", save_name, kind_of(st.st_mode));
        close(fd);
        start_fresh();
        return;
    }
    SaveScan scan;
    unsigned char chunk[4096];
    while (scan.bytes < scan_limit) {
        const long want = scan_limit - scan.bytes < long(sizeof chunk) ? scan_limit - scan.bytes : long(sizeof chunk);
        const ssize_t n = read(fd, chunk, size_t(want));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        scan.add(chunk, n);
    }
    if (scan.bytes >= scan_limit) scan.more = read(fd, chunk, 1) > 0;
    close(fd);
    scan.finish();
    report_foreign_save(scan);
    read_save_chars(scan.head, scan.head_count);
}

void save_game() {
    empty_companion();
    char chars[save_length];
    write_save_chars(chars);
    SaveTarget target;
    if (!find_target(target)) {
        report_unsaved(&target, "its link cannot be followed", errno);
        return;
    }
    // A save the player may not write is left alone, as one that cannot be created is: the
    // rename would replace it all the same. Root may write anything, so the bits are read too.
    struct stat old;
    const bool exists = stat(target.path, &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        char why[64];
        std::snprintf(why, sizeof why, "it is %s, not a file", kind_of(old.st_mode));
        report_unsaved(&target, why, 0);
        return;
    }
    if (exists && (old.st_mode & 0222) == 0) {
        char why[64];
        std::snprintf(why, sizeof why, "it has no write permission (mode %04o)", unsigned(old.st_mode & 07777));
        report_unsaved(&target, why, 0);
        return;
    }
    if (exists && access(target.path, W_OK) != 0) {
        report_unsaved(&target, "you may not write it", errno);
        return;
    }
    char temp[PATH_MAX];
    const int fd = create_temp(target, temp);
    if (fd < 0) {
        report_unsaved(&target, "its new copy cannot be created", errno);
        return;
    }
    bool ok = write_temp(target, fd, chars, exists ? &old : nullptr);
    if (close(fd) != 0 && ok) {
        report_unsaved(&target, "its new copy cannot be written", errno);
        ok = false;
    }
    if (ok && rename(temp, target.path) != 0) {
        report_unsaved(&target, "its new copy cannot take its place", errno);
        ok = false;
    }
    if (!ok) {
        unlink(temp);  // this save's own copy, by the name it was made under
        return;
    }
    sync_folder(target);
}
