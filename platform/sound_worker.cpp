// The kit's one worker thread: it decodes the tunes in the order they were loaded, so loading
// goes on meanwhile and no decode runs under the audio device's lock. A call that needs a tune
// first waits for it, or decodes it itself if the worker has not taken it, so it never waits
// behind another tune. Which of the two does the decode changes nothing a call returns.
#include <algorithm>
#include <condition_variable>
#include <deque>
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
    std::deque<std::shared_ptr<TuneDecode>> queue;
    std::thread thread;
    bool stop = false;
    long allow = -1;       // tests: steps the worker may still take (-1: any)
    bool waiting = false;  // the worker waits for work or for leave to go on
};
Worker& worker = *new Worker;

// Tests may hold the worker between steps (taking a tune, each frame of one); the main thread
// never waits here. False once the kit is ending.
bool worker_step() {
    std::unique_lock<std::mutex> lock(worker.m);
    worker.waiting = true;
    worker.cv.notify_all();
    worker.cv.wait(lock, [] { return worker.stop || worker.allow != 0; });
    worker.waiting = false;
    if (worker.allow > 0) --worker.allow;
    return !worker.stop;
}

// Decodes d, which the caller has taken (RUNNING), logs how it went and marks it done. On the
// worker each frame is a step.
void run(TuneDecode& d, bool on_worker) {
    d.out = decode_tune(d.bytes, d.to, on_worker ? worker_step : nullptr);
    if (d.out.end != DecodedTune::STOPPED) {
        std::vector<uint8_t>().swap(d.bytes);
        if (d.out.end == DecodedTune::REFUSED)
            log_line("sound %s did not load: %s", d.file.c_str(), d.out.reason.c_str());
        else if (!d.out.damage.empty())
            log_line("sound %s is damaged: %s; the rest plays", d.file.c_str(), d.out.damage.c_str());
    }
    std::lock_guard<std::mutex> lock(worker.m);
    d.state = TuneDecode::DONE;
    worker.cv.notify_all();
}

void work() {
    for (;;) {
        std::shared_ptr<TuneDecode> d;
        {
            std::unique_lock<std::mutex> lock(worker.m);
            worker.waiting = true;
            worker.cv.notify_all();
            worker.cv.wait(lock, [] { return worker.stop || (!worker.queue.empty() && worker.allow != 0); });
            worker.waiting = false;
            if (worker.stop) return;
            if (worker.allow > 0) --worker.allow;
            d = worker.queue.front();
            worker.queue.pop_front();
            d->state = TuneDecode::RUNNING;
        }
        run(*d, true);
        if (d->out.end == DecodedTune::STOPPED) return;
    }
}

}  // namespace

void decode_later(const std::shared_ptr<TuneDecode>& d) {
    std::unique_lock<std::mutex> lock(worker.m);
    if (!worker.thread.joinable()) {
        worker.stop = false;
        try {
            worker.thread = std::thread(work);
        } catch (const std::system_error&) {
            // No thread to be had (no memory for its stack): the tune decodes here.
            d->state = TuneDecode::RUNNING;
            lock.unlock();
            run(*d, false);
            return;
        }
    }
    worker.queue.push_back(d);
    worker.cv.notify_all();
}

void await_decode(const std::shared_ptr<TuneDecode>& d) {
    std::unique_lock<std::mutex> lock(worker.m);
    if (d->state == TuneDecode::QUEUED) {
        auto at = std::find(worker.queue.begin(), worker.queue.end(), d);
        if (at != worker.queue.end()) worker.queue.erase(at);
        d->state = TuneDecode::RUNNING;
        lock.unlock();
        run(*d, false);
        return;
    }
    worker.cv.wait(lock, [&d] { return d->state == TuneDecode::DONE; });
}

bool decode_done(const TuneDecode& d) {
    std::lock_guard<std::mutex> lock(worker.m);
    return d.state == TuneDecode::DONE;
}

void wait_decoded(const TuneDecode& d) {
    std::unique_lock<std::mutex> lock(worker.m);
    worker.cv.wait(lock, [&d] { return d.state == TuneDecode::DONE; });
}

bool decode_begun(const TuneDecode& d) {
    std::lock_guard<std::mutex> lock(worker.m);
    return d.state != TuneDecode::QUEUED;
}

void forget_decode(const std::shared_ptr<TuneDecode>& d) {
    std::lock_guard<std::mutex> lock(worker.m);
    auto at = std::find(worker.queue.begin(), worker.queue.end(), d);
    if (at != worker.queue.end()) worker.queue.erase(at);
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
    worker.queue.clear();
    worker.stop = false;
    worker.allow = -1;
    worker.waiting = false;
}

void sound_worker_allow(long steps) {
    std::lock_guard<std::mutex> lock(worker.m);
    worker.allow = steps;
    worker.cv.notify_all();
}

void sound_worker_wait_held() {
    std::unique_lock<std::mutex> lock(worker.m);
    if (!worker.thread.joinable()) return;
    worker.cv.wait(lock, [] { return worker.waiting && (worker.allow == 0 || worker.queue.empty()); });
}

}  // namespace kit
