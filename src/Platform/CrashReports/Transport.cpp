/*
 * Sends report bodies over HTTPS from one worker thread. send queues a body and wakes the worker,
 * which posts the bodies in order, while flush waits for the queue to drain. The mutex guards the
 * queue and both flags, and one condition variable serves both directions.
 */
#include "Platform/CrashReports/Transport.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <iostream>

namespace CrashReports {

Transport::Transport(Dsn dsn, bool debug) : dsn(std::move(dsn)), debug(debug), worker([this] { run(); }) {}

Transport::~Transport() {
    flush(std::chrono::seconds(2));
    {
        std::lock_guard lock(mutex);
        stopping = true;
        // What the flush did not get out in two seconds is dropped, but join still waits for a
        // post already under way.
        queue.clear();
    }
    changed.notify_all();
    worker.join();
}

void Transport::send(std::string body) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(body));
    }
    changed.notify_all();
}

bool Transport::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    // An empty queue is not enough: the worker takes a body out before posting it, so sending must
    // be false too.
    return changed.wait_for(lock, timeout, [this] { return queue.empty() && !sending; });
}

void Transport::run() {
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        auto body = std::move(queue.front());
        queue.pop_front();
        sending = true;
        // Unlocked during the post, so that send and flush do not wait on the network for the
        // mutex.
        lock.unlock();
        post(body);
        lock.lock();
        sending = false;
        changed.notify_all();
    }
}

void Transport::post(const std::string& body) {
    httplib::SSLClient client(dsn.host, dsn.port);
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(5));
    client.set_write_timeout(std::chrono::seconds(5));
    const httplib::Headers headers{{"X-Sentry-Auth", dsn.authHeader("durnholt-crashreports/1.0")}};
    const auto result = client.Post(dsn.storePath(), headers, body, "application/json");
    if (debug) {
        if (result)
            std::cerr << "crash reports: sent, status " << result->status << std::endl;
        else
            std::cerr << "crash reports: not sent: " << httplib::to_string(result.error()) << std::endl;
    }
}

} // namespace CrashReports
