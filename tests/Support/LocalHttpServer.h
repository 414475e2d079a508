#pragma once

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A plain HTTP server on 127.0.0.1 that records every POST and answers with a
// fixed status, so that code which posts can be tested without leaving the
// machine.
class LocalHttpServer {
public:
    struct Request {
        std::string path;
        std::multimap<std::string, std::string> query;
        std::string contentType;
        std::string body;
    };

    explicit LocalHttpServer(int status = 204) {
        server.Post(".*", [this, status](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                received.push_back({request.path, {request.params.begin(), request.params.end()},
                                    request.get_header_value("Content-Type"), request.body});
            }
            arrived.notify_all();
            response.status = status;
        });
        // Bound before the thread starts, so a client may connect at once.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }

    ~LocalHttpServer() {
        // stop() does nothing to a server whose loop has not started yet, and
        // the loop would then run for ever.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server.is_running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.stop();
        thread.join();
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

    // True once at least count requests arrived within the limit.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, limit, [&] { return received.size() >= count; });
    }

    std::vector<Request> requests() {
        std::lock_guard lock(mutex);
        return received;
    }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Request> received;
};
