#include "records_client.h"

#include "records_libraries.h"

#include <atomic>
#include <cstdlib>

namespace records {

namespace {

struct Received {
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
    long retryAfter = 0;
    const std::atomic<bool>* stopping = nullptr;
};

size_t TakeBody(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Received*>(user);
    const size_t bytes = size * count;
    if (r->body.size() + bytes > r->limit) {
        r->tooLarge = true;
        return 0;  // ends the transfer
    }
    r->body.append(data, bytes);
    return bytes;
}

size_t TakeHeader(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Received*>(user);
    const std::string line(data, size * count);
    static const std::string name = "retry-after:";
    if (line.size() > name.size()) {
        std::string start = line.substr(0, name.size());
        for (char& c : start) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (start == name) r->retryAfter = std::strtol(line.c_str() + name.size(), nullptr, 10);
    }
    return size * count;
}

int KeepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return *static_cast<Received*>(user)->stopping ? 1 : 0;
}

std::string Failure(CURLcode code, bool tooLarge)
{
    if (tooLarge) return "El servidor de récords manda una respuesta demasiado grande.";
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return "El servidor de récords no contesta a tiempo.";
    case CURLE_TOO_MANY_REDIRECTS: return "El servidor de récords redirige sin fin.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: return "No se puede comprobar el certificado del servidor de récords.";
    case CURLE_COULDNT_RESOLVE_HOST: return "No se encuentra el servidor de récords (¿sin conexión?).";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return "La dirección del servidor de récords no es http:// ni https://.";
    default: return "No se puede hablar con el servidor de récords (¿sin conexión o apagado?).";
    }
}

}  // namespace

Client::Client(std::string server, std::string handle, std::string secret, Limits limits)
    : server_(std::move(server)), handle_(std::move(handle)), secret_(std::move(secret)), limits_(limits)
{
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
    Curl();  // opened here, before the worker runs
    worker_ = std::thread([this] { Work(); });
}

Client::~Client()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void Client::Send(Request request, std::function<void(const Answer&)> done)
{
    // Taken here, on the sender's thread: the worker reads only the request's copy.
    if (request.credentials && request.handle.empty()) request.handle = handle_;
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(request), std::move(done), {}});
        ++outstanding_;
    }
    wake_.notify_all();
}

bool Client::TakeAnswers()
{
    std::deque<Job> answered;
    {
        std::lock_guard lock(mutex_);
        answered.swap(answered_);
        outstanding_ -= int(answered.size());
    }
    for (Job& job : answered)
        if (job.done) job.done(job.answer);
    return !answered.empty();
}

int Client::Outstanding() const
{
    std::lock_guard lock(mutex_);
    return outstanding_;
}

void Client::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        job.answer = Perform(job.request);
        {
            std::lock_guard lock(mutex_);
            answered_.push_back(std::move(job));
        }
        if (onAnswer) onAnswer();
    }
}

Answer Client::Perform(const Request& request)
{
    Answer answer;
    const CurlLibrary* lib = Curl();
    CURL* curl = lib ? lib->easyInit() : nullptr;
    if (!curl) {
        answer.failure = "No se puede preparar la conexión con el servidor de récords.";
        return answer;
    }
    Received received;
    received.limit = limits_.answerBytes;
    received.stopping = &stopping_;
    const std::string url = server_ + request.path;
    curl_slist* headers = nullptr;
    if (request.method != "GET") headers = lib->slistAppend(headers, ("Content-Type: " + request.contentType).c_str());
    if (request.credentials) {
        headers = lib->slistAppend(headers, ("X-Triquel-Handle: " + request.handle).c_str());
        headers = lib->slistAppend(headers, ("X-Triquel-Secret: " + secret_).c_str());
    }
    headers = lib->slistAppend(headers, "Expect:");
    lib->easySetopt(curl, CURLOPT_URL, url.c_str());
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A request that carries the secret follows no redirect: the secret stays with the server chosen.
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, request.credentials ? 0L : 1L);
    lib->easySetopt(curl, CURLOPT_MAXREDIRS, limits_.redirects);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    lib->easySetopt(curl, CURLOPT_TIMEOUT, limits_.totalSeconds);
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    lib->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.answerBytes));
    lib->easySetopt(curl, CURLOPT_USERAGENT, "TRIQUEL");
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &received);
    lib->easySetopt(curl, CURLOPT_HEADERFUNCTION, TakeHeader);
    lib->easySetopt(curl, CURLOPT_HEADERDATA, &received);
    lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, KeepGoing);
    lib->easySetopt(curl, CURLOPT_XFERINFODATA, &received);
    if (request.method == "POST") {
        lib->easySetopt(curl, CURLOPT_POST, 1L);
        lib->easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    } else if (request.method != "GET") {
        lib->easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    const CURLcode code = lib->easyPerform(curl);
    if (code == CURLE_OK) {
        lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        answer.body = std::move(received.body);
        answer.retryAfter = received.retryAfter;
        if (answer.status >= 300 && answer.status < 400)
            answer.failure = request.credentials ? "El servidor de récords manda a otra dirección."
                                                 : "El servidor de récords redirige sin fin.";
    } else {
        answer.failure = Failure(code, received.tooLarge || code == CURLE_FILESIZE_EXCEEDED);
    }
    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    return answer;
}

}  // namespace records
