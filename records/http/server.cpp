#include "server.h"

#include <utility>  // before Asio, whose coroutine header lacks it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace records::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

std::string Request::Header(const std::string& lowerName) const
{
    const auto at = headers.find(lowerName);
    return at == headers.end() ? std::string() : at->second;
}

std::string Request::Query(const std::string& name) const
{
    std::size_t from = 0;
    while (from <= query.size()) {
        std::size_t end = query.find('&', from);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(from, end - from);
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name) return eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        from = end + 1;
    }
    return {};
}

namespace {

constexpr std::size_t MaxConnections = 2048;
// After the server is told to stop, what a connection still has to finish its request.
constexpr auto StopGrace = std::chrono::seconds(2);

void Log(const std::string& peer, const std::string& method, const std::string& target, int status, std::size_t bytes,
         std::chrono::steady_clock::time_point start)
{
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    // A target is the client's: only its printable ASCII reaches the log, cut short.
    std::string shown;
    for (char c : target.substr(0, 200)) shown += (c > 32 && c < 127) ? c : '?';
    std::fprintf(stderr, "%s %s %s %s %d %zu %.1fms\n", when, peer.c_str(), method.empty() ? "-" : method.c_str(),
                 shown.empty() ? "-" : shown.c_str(), status, bytes, ms);
}

}  // namespace

class Session;

struct Server::State {
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};
    net::signal_set signals{ioc, SIGINT, SIGTERM};
    Limits limits;
    Handler handler;
    ErrorAnswer error;
    std::function<void()> onSignal;
    std::atomic<bool> stopping{false};
    std::mutex sessionsMutex;
    std::vector<std::weak_ptr<Session>> sessions;

    void Accept();
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Server::State& state) : stream_(std::move(socket)), state_(state)
    {
        beast::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        peer_ = ec ? "?" : remote.address().to_string();
    }

    void Start() { net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadNext(); }); }

    // From any thread: gives the connection a little time to end what it does.
    void Hurry()
    {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            if (self->idle_) self->Close();
            else self->stream_.expires_after(StopGrace);
        });
    }

private:
    void ReadNext()
    {
        parser_.emplace();
        parser_->body_limit(state_.limits.bodyBytes);
        parser_->header_limit(std::uint32_t(state_.limits.headerBytes));
        start_ = std::chrono::steady_clock::now();
        idle_ = true;
        stream_.expires_after(state_.limits.request);
        bhttp::async_read_header(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnHeader, shared_from_this()));
    }

    void OnHeader(beast::error_code ec, std::size_t)
    {
        idle_ = false;
        if (ec) return Failed(ec);
        if (state_.stopping) stream_.expires_after(StopGrace);
        bhttp::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
    }

    void Failed(beast::error_code ec)
    {
        const bool sawRequest = parser_ && parser_->got_some();
        std::string method, target;
        if (parser_ && parser_->is_header_done()) {
            method = std::string(parser_->get().method_string());
            target = std::string(parser_->get().target());
        }
        if (ec == bhttp::error::body_limit) return Answer(state_.error(413, "too_large"), method, target, false);
        if (ec == bhttp::error::header_limit) return Answer(state_.error(431, "headers_too_large"), method, target, false);
        if (ec == beast::error::timeout) {
            if (sawRequest) Log(peer_, method, target, 408, 0, start_);
            return Close();
        }
        if (ec == bhttp::error::end_of_stream || ec == net::error::eof || ec == net::error::connection_reset ||
            ec == net::error::operation_aborted || !sawRequest)
            return Close();
        // Anything else the parser refused: a malformed request.
        Answer(state_.error(400, "bad_request"), method, target, false);
    }

    void OnRead(beast::error_code ec, std::size_t)
    {
        if (ec) return Failed(ec);
        const auto& in = parser_->get();
        Request request;
        request.method = std::string(in.method_string());
        request.target = std::string(in.target());
        const std::size_t q = request.target.find('?');
        request.path = request.target.substr(0, q);
        if (q != std::string::npos) request.query = request.target.substr(q + 1);
        for (const auto& field : in) {
            std::string name(field.name_string());
            for (char& c : name) c = char(std::tolower((unsigned char)c));
            request.headers[name] = std::string(field.value());
        }
        request.body = in.body();
        request.peer = peer_;
        const bool keepAlive = in.keep_alive() && !state_.stopping;
        Response response;
        try {
            response = state_.handler(request);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "triquel-records: %s %s: %s\n", request.method.c_str(), request.path.c_str(), e.what());
            response = state_.error(500, "internal");
        }
        Answer(std::move(response), request.method, request.target, keepAlive);
    }

    void Answer(Response response, const std::string& method, const std::string& target, bool keepAlive)
    {
        auto out = std::make_shared<bhttp::response<bhttp::string_body>>(bhttp::status(response.status), 11);
        out->set(bhttp::field::content_type, response.contentType);
        for (const auto& [name, value] : response.headers) out->set(name, value);
        out->keep_alive(keepAlive);
        if (method == "HEAD") {
            out->content_length(response.body.size());
        } else {
            out->body() = std::move(response.body);
            out->prepare_payload();
        }
        Log(peer_, method, target, response.status, out->body().size(), start_);
        stream_.expires_after(state_.limits.request);
        bhttp::async_write(stream_, *out, [self = shared_from_this(), out, keepAlive](beast::error_code ec, std::size_t) {
            if (ec || !keepAlive || self->state_.stopping) return self->Close();
            self->ReadNext();
        });
    }

    void Close()
    {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    Server::State& state_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    std::string peer_;
    std::chrono::steady_clock::time_point start_;
    bool idle_ = true;
};

void Server::State::Accept()
{
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
            Accept();  // a client gone before it was taken, or out of descriptors for a moment
            return;
        }
        // Each answer goes out whole at once: no waiting on Nagle's algorithm for a
        // client's delayed acknowledgement between a response's header and body.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::shared_ptr<Session> session;
        {
            std::lock_guard lock(sessionsMutex);
            std::erase_if(sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
            if (sessions.size() < MaxConnections) {
                session = std::make_shared<Session>(std::move(socket), *this);
                sessions.push_back(session);
            }
        }
        if (session) session->Start();
        Accept();
    });
}

Server::Server(const std::string& address, int port, Limits limits, Handler handler, ErrorAnswer error)
    : state_(std::make_shared<State>())
{
    state_->limits = limits;
    state_->handler = std::move(handler);
    state_->error = std::move(error);
    beast::error_code ec;
    const auto ip = net::ip::make_address(address, ec);
    if (ec) throw std::runtime_error("dirección no válida: " + address);
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    state_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) state_->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) state_->acceptor.bind(endpoint, ec);
    if (!ec) state_->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("no se puede escuchar en " + address + ":" + std::to_string(port) + ": " + ec.message());
}

Server::~Server() = default;

int Server::Port() const
{
    beast::error_code ec;
    return state_->acceptor.local_endpoint(ec).port();
}

void Server::OnSignal(std::function<void()> onSignal) { state_->onSignal = std::move(onSignal); }

void Server::Run()
{
    State& state = *state_;
    state.signals.async_wait([&state](beast::error_code ec, int) {
        if (!ec && state.onSignal) state.onSignal();
    });
    state.Accept();
    std::vector<std::thread> threads;
    for (int i = 1; i < state.limits.threads; ++i) threads.emplace_back([&state] { state.ioc.run(); });
    state.ioc.run();
    for (std::thread& t : threads) t.join();
}

void Server::Stop()
{
    auto state = state_;
    net::post(state->ioc, [state] {
        if (state->stopping.exchange(true)) return;
        beast::error_code ec;
        state->acceptor.close(ec);
        state->signals.cancel(ec);
        std::lock_guard lock(state->sessionsMutex);
        for (const auto& weak : state->sessions)
            if (auto session = weak.lock()) session->Hurry();
    });
}

}  // namespace records::http
