/*
 * Plays prepared HTTP answers over real sockets on the loopback address. The scripted server works
 * through its answers in order on one thread, while the site accepts until it is stopped and gives
 * a connection its own thread, which looks the answer up by path. Both constructors bind, listen
 * and store the port before their thread starts, so a client may connect as soon as the object
 * exists. Recorded requests and counters are shared with the test under FLock; the atomic
 * FStopping ends the waits, and the destructors join the threads before they close the listener.
 */
#include "tests/helpers/loopback_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;

struct TWinsock {
    TWinsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};

// The function-local static starts Winsock once, at the first call, even when several threads
// arrive together; no socket call works before it.
void EnsureWinsock() {
    static const TWinsock winsock;
}

SOCKET BoundLoopbackSocket(std::uint16_t& port) {
    EnsureWinsock();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so the real number is known only after getsockname
    // below.
    address.sin_port = 0;
    bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return s;
}

// Whether the socket becomes readable within the time.
bool Readable(SOCKET s, std::uint32_t timeoutMs) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // Splits the time for select: 1250 ms becomes 1 s and 250000 microseconds.
    timeval wait{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
    // Windows ignores the first argument. With one socket in the set, 1 means ready; a timeout (0)
    // and an error both give false.
    return select(0, &set, nullptr, nullptr, &wait) == 1;
}

// The request's head, up to its empty line, read within the time.
std::string ReadHead(SOCKET s, TClock::time_point deadline) {
    std::string head;
    char buffer[4096];
    // Searches the whole head again after each read, because the empty line may be split between
    // two reads. On a timeout or a closed connection the caller gets what came so far.
    while (head.find("\r\n\r\n") == std::string::npos && TClock::now() < deadline) {
        if (!Readable(s, 100))
            continue;
        const int got = recv(s, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        head.append(buffer, got);
    }
    return head;
}

void SendAll(SOCKET s, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take fewer bytes than offered, so the rest is offered again until nothing is
        // left or the connection fails.
        const int sent = send(s, bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0)
            return;
        bytes.remove_prefix(sent);
    }
}

} // namespace

TLoopbackAnswer HttpAnswer(std::string_view status, std::string_view headers,
                           std::string_view body) {
    std::string head = "HTTP/1.1 " + std::string(status) + "\r\n" + std::string(headers) +
                       "Content-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n\r\n";
    // Head and body form a single piece without pauses; a test that wants a cut or a delay splits
    // Pieces[0] itself.
    return {{{head + std::string(body), 0}}, 0};
}

TLoopbackAnswer RedirectAnswer(int status, std::string_view location) {
    return HttpAnswer(std::to_string(status) + " Moved",
                      "Location: " + std::string(location) + "\r\n", "");
}

TLoopbackServer::TLoopbackServer(std::vector<TLoopbackAnswer> script, std::uint32_t lifetimeMs)
    : FScript(std::move(script)), FLifetimeMs(lifetimeMs) {
    const SOCKET listener = BoundLoopbackSocket(FPort);
    listen(listener, 4);
    FListener = listener;
    FThread = std::thread([this] { Serve(); });
}

TLoopbackServer::~TLoopbackServer() {
    // Set before the join: Serve checks it while it waits for a client or pauses, and would
    // otherwise run on towards its lifetime.
    FStopping = true;
    FThread.join();
    closesocket(static_cast<SOCKET>(FListener));
}

std::string TLoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + std::string(path);
}

std::vector<std::string> TLoopbackServer::Requests() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return FRequests;
}

int TLoopbackServer::Connections() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return FConnections;
}

bool TLoopbackServer::Pause(std::uint32_t ms) {
    // Sleeps in naps of at most 20 ms, so that a stop is noticed soon even in a long pause.
    const TClock::time_point end = TClock::now() + std::chrono::milliseconds(ms);
    while (!FStopping && TClock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint32_t>(ms, 20)));
    return !FStopping;
}

void TLoopbackServer::Serve() {
    const SOCKET listener = static_cast<SOCKET>(FListener);
    // One deadline covers the whole script, not a single answer.
    const TClock::time_point deadline = TClock::now() + std::chrono::milliseconds(FLifetimeMs);
    for (const TLoopbackAnswer& answer : FScript) {
        SOCKET client = INVALID_SOCKET;
        while (client == INVALID_SOCKET && !FStopping && TClock::now() < deadline)
            if (Readable(listener, 100))
                client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        const std::string head = ReadHead(client, deadline);
        {
            // Recorded before the answer is sent, so a client that has its answer finds its
            // request in Requests().
            const std::lock_guard<std::mutex> guard(FLock);
            ++FConnections;
            FRequests.push_back(head);
        }
        for (const TLoopbackAnswer::TPiece& piece : answer.Pieces) {
            SendAll(client, piece.Bytes);
            if (piece.PauseMs)
                Pause(piece.PauseMs);
        }
        if (answer.HoldMs)
            Pause(answer.HoldMs);
        shutdown(client, SD_SEND);
        closesocket(client);
    }
}

std::uint16_t RefusedLoopbackPort() {
    std::uint16_t port = 0;
    // The socket is bound but never listens, so a connection to the port is refused.
    closesocket(BoundLoopbackSocket(port));
    return port;
}

// ---- TLoopbackSite ----

TLoopbackSite::TLoopbackSite() {
    const SOCKET listener = BoundLoopbackSocket(FPort);
    listen(listener, 64);
    FListener = listener;
    FThread = std::thread([this] { Accept(); });
}

TLoopbackSite::~TLoopbackSite() {
    FStopping = true;
    // The accepting thread is joined first, since it is the one that adds to FClients; after that
    // the vector can be walked.
    FThread.join();
    for (std::thread& client : FClients)
        client.join();
    closesocket(static_cast<SOCKET>(FListener));
}

void TLoopbackSite::Add(const std::string& path, TLoopbackAnswer answer) {
    const std::lock_guard<std::mutex> guard(FLock);
    FAnswers.emplace_back(path, std::move(answer));
}

std::string TLoopbackSite::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + std::string(path);
}

int TLoopbackSite::RequestsFor(const std::string& path) const {
    const std::lock_guard<std::mutex> guard(FLock);
    return int(std::count(FRequested.begin(), FRequested.end(), path));
}

int TLoopbackSite::TotalRequests() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return int(FRequested.size());
}

int TLoopbackSite::MostAtOnce() const {
    const std::lock_guard<std::mutex> guard(FLock);
    return FMostAtOnce;
}

void TLoopbackSite::Accept() {
    const SOCKET listener = static_cast<SOCKET>(FListener);
    while (!FStopping) {
        if (!Readable(listener, 50))
            continue;
        const SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;
        FClients.emplace_back([this, client] { Answer(client); });
    }
}

void TLoopbackSite::Answer(std::uintptr_t socket) {
    const SOCKET client = static_cast<SOCKET>(socket);
    {
        const std::lock_guard<std::mutex> guard(FLock);
        // Raising the count and taking the maximum under one lock keeps two new connections from
        // missing each other.
        FMostAtOnce = std::max(FMostAtOnce, ++FOpen);
    }
    const std::string head = ReadHead(client, TClock::now() + std::chrono::seconds(10));
    // "GET /path HTTP/1.1"
    const std::size_t from = head.find(' ') + 1;
    // For "GET /a HTTP/1.1" from is 4 and the next space is at 6, which leaves "/a". An empty head
    // gives an empty path, as npos + 1 is 0.
    const std::string path = head.substr(from, head.find(' ', from) - from);
    TLoopbackAnswer answer = HttpAnswer("404 Not Found", "Content-Type: text/html\r\n",
                                        "<html><body>not here</body></html>");
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FRequested.push_back(path);
        // The loop does not stop at a match, so of two answers for one path the one added last
        // counts. It is copied under the lock, and the sending needs none.
        for (const auto& [known, known_answer] : FAnswers)
            if (known == path)
                answer = known_answer;
    }
    for (const TLoopbackAnswer::TPiece& piece : answer.Pieces) {
        SendAll(client, piece.Bytes);
        for (std::uint32_t waited = 0; waited < piece.PauseMs && !FStopping; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    shutdown(client, SD_SEND);
    // The client reads to the end; the connection counts as open until it has.
    char drain[256];
    while (!FStopping && Readable(client, 50) && recv(client, drain, sizeof drain, 0) > 0) {
    }
    closesocket(client);
    const std::lock_guard<std::mutex> guard(FLock);
    --FOpen;
}
