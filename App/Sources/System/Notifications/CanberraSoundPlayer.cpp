#include "System/Notifications/CanberraSoundPlayer.h"

#include <alsa/asoundlib.h>
#include <canberra.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace tarnel {

struct CanberraSoundPlayer::Queue {
    explicit Queue(Logger& logger) : logger(logger) {}

    Logger& logger;
    bool failureLogged = false; // the player's thread alone reads and writes it
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::string> sounds;
    bool playing = false;
    bool stopping = false;
};

namespace {

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};
using Context = std::unique_ptr<ca_context, ContextDeleter>;

Context makeContext() {
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) {
        return nullptr;
    }
    return Context{context};
}

// ALSA reports every failed device lookup through this handler, by default to standard error:
// eight lines per play where there is no sound card. The failure reaches us as libcanberra's
// answer, which is logged once.
void dropAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

void silenceAlsa() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(dropAlsaMessage); });
}

void logFirstFailure(CanberraSoundPlayer::Queue& queue, const std::string& sound, int result) {
    if (result == CA_SUCCESS || queue.failureLogged) {
        return;
    }
    queue.failureLogged = true;
    queue.logger.log(LogLevel::error, CanberraSoundPlayer::kLogCategory,
                     "Alarme sonore muette : le son « " + sound + " » n'a pas pu être joué (" +
                         ca_strerror(result) + ")");
}

// The connection to the sound server is opened by the first play, not at launch: most runs never
// sound the alarm. A missing sound or sound server answers an error, which changes nothing.
void playSounds(const std::shared_ptr<CanberraSoundPlayer::Queue>& queue) {
    Context context;
    for (;;) {
        std::string sound;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->sounds.empty(); });
            if (queue->stopping) {
                return;
            }
            sound = std::move(queue->sounds.front());
            queue->sounds.pop_front();
            queue->playing = true;
        }
        int result = CA_ERROR_NOTAVAILABLE;
        if (!context) {
            context = makeContext();
        }
        if (context) {
            result = ca_context_play(context.get(), 0, CA_PROP_EVENT_ID, sound.c_str(), nullptr);
        }
        logFirstFailure(*queue, sound, result);
        {
            std::lock_guard lock(queue->mutex);
            queue->playing = false;
        }
        queue->idle.notify_all();
    }
}

} // namespace

CanberraSoundPlayer::CanberraSoundPlayer(Logger& logger) : queue_(std::make_shared<Queue>(logger)) {
    silenceAlsa();
    std::thread([queue = queue_] { playSounds(queue); }).detach();
}

CanberraSoundPlayer::~CanberraSoundPlayer() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
    }
    queue_->wake.notify_one();
}

void CanberraSoundPlayer::play(std::string_view soundName) {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->sounds.emplace_back(soundName);
    }
    queue_->wake.notify_one();
}

} // namespace tarnel

namespace tarnel {

bool CanberraSoundPlayer::waitUntilIdle(std::chrono::milliseconds patience) {
    std::unique_lock lock(queue_->mutex);
    return queue_->idle.wait_for(lock, patience,
                                 [&] { return queue_->sounds.empty() && !queue_->playing; });
}

} // namespace tarnel
