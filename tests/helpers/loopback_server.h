// A scripted HTTP server on 127.0.0.1 inside a Windows test program, for the download tests: it
// listens on a port that the system picks, answers each connection with the next answer of its
// script (byte-exact: cut bodies, drips, wrong lengths, redirect chains), records the head of
// every request, and stops by itself after its script or its lifetime, or when it is destroyed.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// One answer: its pieces are sent in order, each followed by its pause; then the connection is
// held open for HoldMs (a server that does not answer) and closed.
struct TLoopbackAnswer {
    struct TPiece {
        std::string Bytes;
        std::uint32_t PauseMs = 0;
    };
    std::vector<TPiece> Pieces;
    std::uint32_t HoldMs = 0;
};

// An answer of status (as "200 OK") with the extra header lines (each ending in CR LF), a
// Content-Length of the body and "Connection: close".
TLoopbackAnswer HttpAnswer(std::string_view status, std::string_view headers,
                           std::string_view body);
// A redirect answer of the status code to the location.
TLoopbackAnswer RedirectAnswer(int status, std::string_view location);

class TLoopbackServer {
public:
    explicit TLoopbackServer(std::vector<TLoopbackAnswer> script, std::uint32_t lifetimeMs = 15000);
    ~TLoopbackServer();
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    std::uint16_t Port() const { return FPort; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(std::string_view path) const;
    // The heads of the requests so far, one per connection.
    std::vector<std::string> Requests() const;
    int Connections() const;

private:
    void Serve();
    // Sleeps for the time or until the server stops; false when it stops.
    bool Pause(std::uint32_t ms);

    std::vector<TLoopbackAnswer> FScript;
    std::uint32_t FLifetimeMs;
    std::uintptr_t FListener;
    std::uint16_t FPort = 0;
    mutable std::mutex FLock;
    std::vector<std::string> FRequests;
    int FConnections = 0;
    std::atomic<bool> FStopping{false};
    std::thread FThread;
};

// A port on 127.0.0.1 on which nothing listens: bound, then closed.
std::uint16_t RefusedLoopbackPort();

// A site on 127.0.0.1 that answers each request by its path (a path it does not know gets a 404),
// every connection on a thread of its own, and counts the requests per path and the most
// connections it had open at once. It stops when it is destroyed.
class TLoopbackSite {
public:
    TLoopbackSite();
    ~TLoopbackSite();
    TLoopbackSite(const TLoopbackSite&) = delete;
    TLoopbackSite& operator=(const TLoopbackSite&) = delete;

    // Set before the first request for the path.
    void Add(const std::string& path, TLoopbackAnswer answer);
    std::string Url(std::string_view path) const;
    int RequestsFor(const std::string& path) const;
    int TotalRequests() const;
    int MostAtOnce() const;

private:
    void Accept();
    void Answer(std::uintptr_t client);

    std::uintptr_t FListener;
    std::uint16_t FPort = 0;
    mutable std::mutex FLock;
    std::vector<std::pair<std::string, TLoopbackAnswer>> FAnswers;
    std::vector<std::string> FRequested;
    int FOpen = 0, FMostAtOnce = 0;
    std::atomic<bool> FStopping{false};
    std::vector<std::thread> FClients;
    std::thread FThread;
};
