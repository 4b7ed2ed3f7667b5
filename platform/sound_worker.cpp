// The kit's one worker thread: it keeps every playing tune's ring decoded a few seconds ahead of
// the mixer, so no decode runs on the main thread past a start's first buffer, nor under the audio
// device's lock, and a tune of any length holds the same memory. A loop starts the decode again
// at the file's start, so the sample after a tune's last is its first.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "kit_internal.h"
#include "sound_internal.h"

namespace kit {
namespace {

// Never destroyed: a program that exits without EndLibrary must not meet a joinable thread's
// destructor.
struct Worker {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::shared_ptr<TunePlay>> plays;
    size_t next = 0;  // where the next look for a play to fill begins
    std::thread thread;
    bool stop = false;
    long allow = -1;       // tests: steps the worker may still take (-1: any)
    bool waiting = false;  // the worker waits for work or for leave to go on
    TunePlay* filling = nullptr;
    bool mixer_waits = false;
};
Worker& worker = *new Worker;
std::atomic<long> underruns{0};

// Tests may hold the worker between steps; the main thread never waits here. False once the kit
// is ending or the play being filled is no longer wanted.
bool worker_step() {
    std::unique_lock<std::mutex> lock(worker.m);
    worker.waiting = true;
    worker.cv.notify_all();
    worker.cv.wait(lock, [] { return worker.stop || worker.allow != 0 || (worker.filling && worker.filling->done); });
    worker.waiting = false;
    if (worker.stop || (worker.filling && worker.filling->done)) return false;
    if (worker.allow > 0) --worker.allow;
    return true;
}

size_t buffered(const TunePlay& p) { return size_t(p.written.load() - p.read.load()); }

// Whether the play wants more decoded: its ring less than half full and the tune not ended.
bool hungry(const TunePlay& p) { return !p.done && !p.ended && buffered(p) < p.ring.size() / 2; }

void work() {
    for (;;) {
        std::shared_ptr<TunePlay> p;
        {
            std::unique_lock<std::mutex> lock(worker.m);
            for (;;) {
                if (worker.stop) return;
                const size_t n = worker.plays.size();
                for (size_t i = 0; i < n && !p; ++i) {
                    const size_t at = (worker.next + i) % n;
                    if (hungry(*worker.plays[at])) {
                        p = worker.plays[at];
                        worker.next = at + 1;
                    }
                }
                if (p && worker.allow != 0) break;
                p.reset();
                worker.waiting = true;
                worker.cv.notify_all();
                // The mixer takes from the rings without a word: while any plays, look again soon.
                if (worker.plays.empty())
                    worker.cv.wait(lock);
                else
                    worker.cv.wait_for(lock, std::chrono::milliseconds(10));
                worker.waiting = false;
            }
            worker.filling = p.get();
        }
        fill_play(*p, p->ring.size(), worker_step);
        std::lock_guard<std::mutex> lock(worker.m);
        worker.filling = nullptr;
        worker.cv.notify_all();
    }
}

// The mixer, where it waits for the worker (tests), is told of each write.
void wrote() {
    std::lock_guard<std::mutex> lock(worker.m);
    if (worker.mixer_waits) worker.cv.notify_all();
}

}  // namespace

bool fill_play(TunePlay& p, size_t ahead, bool (*step)()) {
    const size_t size = p.ring.size();
    const size_t frame = size_t(p.to.channels) * 2;  // the mixer's format is 16-bit (s16 or u16)
    size_t taken = 0;                                // of pending, moved into the ring
    bool ok = true;
    for (;;) {
        if (p.done) break;
        // Whole frames into the ring, as room allows.
        if (taken < p.pending.size()) {
            const size_t room = size - buffered(p);
            size_t n = std::min(room, p.pending.size() - taken) / frame * frame;
            while (n > 0) {
                const size_t at = size_t(p.written.load(std::memory_order_relaxed) % size);
                const size_t part = std::min(n, size - at);
                std::memcpy(p.ring.data() + at, p.pending.data() + taken, part);
                taken += part;
                n -= part;
                p.written.fetch_add(part, std::memory_order_release);
            }
            wrote();
        }
        if (taken == p.pending.size()) {
            p.pending.clear();
            taken = 0;
        }
        if (taken > 0 || buffered(p) >= std::min(ahead, size - frame)) break;  // the ring is full enough
        if (!p.stream) {
            p.ended.store(true, std::memory_order_release);
            wrote();
            break;
        }
        if (step && !step()) {
            ok = false;
            break;
        }
        const size_t before = p.pending.size();
        TuneStream::Status st = TuneStream::FAILED;
        try {
            st = p.stream->step(&p.pending);
        } catch (const std::bad_alloc&) {
            p.stream->reason = "out of memory";
        }
        p.pass_bytes += p.pending.size() - before;
        if (st == TuneStream::MORE) continue;
        if (st == TuneStream::FAILED && !p.bytes->failure_said.exchange(true))
            log_line("sound %s stops where it is damaged: %s", p.file.c_str(), p.stream->reason.c_str());
        // Its end: a loop decodes it again from the start (a pass that gave nothing ends it, as
        // the file is not what it was).
        p.stream.reset();
        if (p.loop && st == TuneStream::END && p.pass_bytes > 0) {
            std::string why;
            p.stream = open_tune(p.bytes, p.kind, p.to, &why);
            p.pass_bytes = 0;
        }
    }
    // What is left over stays pending for the next fill.
    if (taken > 0) p.pending.erase(p.pending.begin(), p.pending.begin() + long(taken));
    return ok;
}

void worker_keep_filled(const std::shared_ptr<TunePlay>& p) {
    std::unique_lock<std::mutex> lock(worker.m);
    if (!worker.thread.joinable()) {
        worker.stop = false;
        try {
            worker.thread = std::thread(work);
        } catch (const std::system_error&) {
            // No thread to be had (no memory for its stack): the ring plays what it holds.
            log_line("sound %s plays only its first seconds: no thread to decode it on", p->file.c_str());
            return;
        }
    }
    worker.plays.push_back(p);
    worker.cv.notify_all();
}

void worker_drop(const std::shared_ptr<TunePlay>& p) {
    std::unique_lock<std::mutex> lock(worker.m);
    p->done = true;
    auto at = std::find(worker.plays.begin(), worker.plays.end(), p);
    if (at == worker.plays.end()) return;
    worker.plays.erase(at);
    worker.cv.notify_all();
    worker.cv.wait(lock, [&p] { return worker.filling != p.get(); });
}

void stop_worker() {
    std::unique_lock<std::mutex> lock(worker.m);
    if (worker.thread.joinable()) {
        worker.stop = true;
        worker.cv.notify_all();
        lock.unlock();
        worker.thread.join();
        lock.lock();
    }
    worker.plays.clear();
    worker.stop = false;
    worker.allow = -1;
    worker.waiting = false;
    worker.filling = nullptr;
}

// The mixer's side of a ring that has run dry (sound.cpp calls it under the device's lock):
// counted, or in tests waited out until the worker has written more.
void ring_ran_dry(TunePlay& p, uint64_t read) {
    std::unique_lock<std::mutex> lock(worker.m);
    if (!worker.mixer_waits) {
        ++underruns;
        return;
    }
    worker.cv.wait(lock, [&] { return worker.stop || p.ended || p.done || p.written.load() != read; });
}

void sound_mixer_waits(bool on) {
    std::lock_guard<std::mutex> lock(worker.m);
    worker.mixer_waits = on;
    worker.cv.notify_all();
}

long sound_underruns() { return underruns; }

void sound_worker_allow(long steps) {
    std::lock_guard<std::mutex> lock(worker.m);
    worker.allow = steps;
    worker.cv.notify_all();
}

void sound_worker_wait_held() {
    std::unique_lock<std::mutex> lock(worker.m);
    if (!worker.thread.joinable()) return;
    worker.cv.wait(lock, [] {
        if (!worker.waiting) return false;
        if (worker.allow == 0) return true;
        for (const auto& p : worker.plays)
            if (hungry(*p)) return false;
        return true;
    });
}

}  // namespace kit
