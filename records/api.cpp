#include "api.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <ctime>
#include <map>
#include <sstream>

#include "console.h"
#include "replay_shelf.h"
#include "secrets.h"

namespace records {

using nlohmann::json;

namespace {

const std::map<std::string, std::string> Sentences = {
    {"bad_json", "El cuerpo de la petición no es un objeto JSON válido."},
    {"bad_request", "La petición no se entiende."},
    {"bad_handle", "El nombre de jugador debe tener de 3 a 20 caracteres: letras sin acento, cifras, «_», «-» o «.»."},
    {"bad_secret", "La clave debe tener de 16 a 128 caracteres ASCII imprimibles."},
    {"handle_taken", "Ese nombre de jugador ya es de otra persona."},
    {"unauthorized", "Falta el nombre de jugador o la clave, o la clave no es la de ese jugador."},
    {"no_daily", "Esa categoría no tiene reto del día."},
    {"daily_played", "Ya has jugado hoy el reto del día de esa categoría."},
    {"no_challenge", "No tienes ningún reto con ese número."},
    {"challenge_used", "El reto ya tiene su partida: cada reto admite una sola."},
    {"empty_body", "Falta la partida en la petición."},
    {"too_large", "La petición es demasiado grande: 256 KB como mucho."},
    {"headers_too_large", "Las cabeceras de la petición son demasiado grandes."},
    {"queue_full", "Hay demasiadas partidas esperando su comprobación; vuelve a enviarla dentro de un rato."},
    {"rate_limited", "Demasiadas peticiones seguidas; espera un poco."},
    {"not_found", "Aquí no hay nada."},
    {"no_submission", "No hay ningún envío con ese número."},
    {"no_entry", "No hay ninguna entrada con ese número."},
    {"not_yours", "No tienes ninguna entrada con ese número."},
    {"no_replay", "Ninguna entrada de los tablones tiene esa partida."},
    {"bad_period", "El periodo debe ser «day» o «all»."},
    {"bad_date", "La fecha debe ser AAAA-MM-DD."},
    {"bad_limit", "El límite debe ir de 1 a 500."},
    {"method", "Ese método no vale aquí."},
    {"unavailable", "La base de datos no responde ahora; vuelve a intentarlo dentro de un rato."},
    {"internal", "Error interno del servidor."},
};

http::Response ErrorWith(int status, const std::string& code, const std::string& sentence)
{
    http::Response response;
    response.status = status;
    response.body = json{{"error", sentence}, {"code", code}}.dump();
    return response;
}

http::Response Json(int status, const json& body)
{
    http::Response response;
    response.status = status;
    response.body = body.dump();
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

http::Response Retry(http::Response response, int seconds)
{
    response.headers.emplace_back("Retry-After", std::to_string(seconds));
    return response;
}

std::string IsoTime(int64_t micros)
{
    const std::time_t seconds = std::time_t(micros / 1000000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string Day(int64_t micros) { return IsoTime(micros).substr(0, 10); }

bool ValidHandle(const std::string& handle)
{
    if (handle.size() < 3 || handle.size() > 20) return false;
    for (char c : handle)
        if (!std::isalnum((unsigned char)c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

bool ValidSecret(const std::string& secret)
{
    if (secret.size() < 16 || secret.size() > 128) return false;
    for (char c : secret)
        if (c < 33 || c > 126) return false;
    return true;
}

std::string KeyOf(std::string handle)
{
    for (char& c : handle) c = char(std::tolower((unsigned char)c));
    return handle;
}

// An identifier the server made: 32 lower-case hex digits (64 for a replay's hash).
bool ValidId(const std::string& id, std::size_t length = 32)
{
    if (id.size() != length) return false;
    for (char c : id)
        if (!std::isdigit((unsigned char)c) && (c < 'a' || c > 'f')) return false;
    return true;
}

bool ValidDate(const std::string& date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit((unsigned char)date[i])) return false;
    return true;
}

const char* OutcomeName(replay::Outcome outcome)
{
    switch (outcome) {
    case replay::Outcome::Won: return "won";
    case replay::Outcome::Lost: return "lost";
    default: return "unfinished";
    }
}

json EntryJson(const storage::Entry& e)
{
    replay::Result r = e.result;
    std::string error;
    if (const auto category = verify::CategoryFromKey(e.category, error)) r.game = category->game;
    json entry = {
        {"id", e.id},
        {"handle", e.handle},
        {"name", Utf8FromCp437(r.name)},
        {"category", e.category},
        {"game", verify::GameKey(r.game)},
        {"result",
         {{"points", r.points}, {"lines", r.lines}, {"pieces", r.pieces}, {"level", r.level}, {"width", r.width},
          {"height", r.height}, {"mines", r.mines}, {"minutes", r.minutes}, {"seconds", r.seconds},
          {"outcome", OutcomeName(r.outcome)}}},
        {"summary", replay::BriefResult(r, replay::Brief::Shown)},
        {"daily", e.daily},
        {"ranked", e.ranked},
        {"played_at", IsoTime(e.issuedAt)},
        {"accepted_at", IsoTime(e.acceptedAt)},
        {"replay", e.replayHash},
        {"replay_url", "/api/replays/" + e.replayHash},
    };
    entry["place"] = e.place > 0 ? json(e.place) : json(nullptr);
    return entry;
}

std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The JSON object of a request's body; nothing when it is not one.
std::optional<json> BodyObject(const http::Request& request)
{
    json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return std::nullopt;
    return body;
}

}  // namespace

http::Response Api::Error(int status, const std::string& code)
{
    const auto sentence = Sentences.find(code);
    return ErrorWith(status, code, sentence == Sentences.end() ? Sentences.at("internal") : sentence->second);
}

Api::Api(storage::Store& store, VerifierPool& pool, const verify::InstalledSet& set, ApiSettings settings)
    : store_(store), pool_(pool), set_(set), settings_(std::move(settings)), perAddress_(settings_.ratePerAddress),
      perHandle_(settings_.ratePerHandle)
{
    if (!settings_.pageDir.empty()) page_ = std::make_unique<PageFiles>(settings_.pageDir);
}

http::Response Api::Handle(const http::Request& request)
{
    if (request.path.rfind("/api/", 0) != 0 && request.path != "/api") {
        if (page_) return page_->Serve(request);
        return Error(404, "not_found");
    }
    http::Response response;
    if (const int wait = perAddress_.Take(request.peer)) {
        response = Retry(Error(429, "rate_limited"), wait);
    } else if (request.method == "OPTIONS") {
        // A page of another origin asks first whether it may send its headers.
        response.status = 204;
        response.headers = {{"Access-Control-Allow-Methods", "GET, POST, DELETE"},
                            {"Access-Control-Allow-Headers", "Content-Type, X-Triquel-Handle, X-Triquel-Secret"},
                            {"Access-Control-Max-Age", "86400"}};
    } else {
        try {
            response = Route(request);
        } catch (const storage::DatabaseError& e) {
            std::fprintf(stderr, "triquel-records: %s\n", e.what());
            response = Retry(Error(503, "unavailable"), 5);
        }
    }
    // Any page may use the API: a player's credentials travel in headers of its own,
    // never in cookies, so no other site's visitor can be made to act unawares.
    response.headers.emplace_back("Access-Control-Allow-Origin", "*");
    response.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
    return response;
}

http::Response Api::Route(const http::Request& request)
{
    const std::vector<std::string> p = Split(request.path);
    const std::string& m = request.method;
    const std::size_t n = p.size();
    auto is = [&](std::initializer_list<const char*> words) {
        if (words.size() != n) return false;
        std::size_t i = 0;
        for (const char* w : words) {
            if (*w != '*' && p[i] != w) return false;
            ++i;
        }
        return true;
    };
    auto only = [&](const char* method, auto answer) { return m == method ? answer() : Error(405, "method"); };

    if (is({"api", "health"}))
        return only("GET", [&] {
            return Json(200, {{"ok", true}, {"version", TRIQUEL_VERSION},
                              {"database", store_.Kind() == storage::Dialect::SQLite ? "sqlite" : "postgresql"}});
        });
    if (is({"api", "games"}))
        return only("GET", [&] {
            json games = json::array();
            for (machine::Game game : {machine::Game::Bloquerama, machine::Game::Mabo, machine::Game::Dinamitorio}) {
                json daily = json::array();
                for (const verify::Category& c : verify::DailyCategories()) {
                    if (c.game != game) continue;
                    std::string name = replay::GameName(game);
                    if (c.processor) name += ", 80" + std::to_string(c.processor) + "86";
                    if (c.width)
                        name += ", " + std::to_string(c.width) + " × " + std::to_string(c.height) + ", " +
                                std::to_string(c.mines) + " minas";
                    daily.push_back({{"category", verify::CategoryKey(c)}, {"name", name}});
                }
                games.push_back({{"game", verify::GameKey(game)}, {"name", replay::GameName(game)},
                                 {"ranks", game == machine::Game::Dinamitorio ? "time" : "points"}, {"daily", daily}});
            }
            return Json(200, {{"games", games}});
        });
    if (is({"api", "players"})) return only("POST", [&] { return Register(request); });
    if (is({"api", "challenges"})) return only("POST", [&] { return NewChallenge(request); });
    if (is({"api", "challenges", "*", "start"})) return only("GET", [&] { return ChallengeStart(request, p[2]); });
    if (is({"api", "challenges", "*", "submission"})) return only("POST", [&] { return Submit(request, p[2]); });
    if (is({"api", "submissions", "*"})) return only("GET", [&] { return SubmissionStatus(p[2]); });
    if (is({"api", "boards", "*"})) return only("GET", [&] { return Board(request, p[2]); });
    if (is({"api", "entries", "*"})) {
        if (m == "GET") return EntryAnswer(p[2]);
        if (m == "DELETE") return RemoveEntry(request, p[2]);
        return Error(405, "method");
    }
    if (is({"api", "replays", "*"})) return only("GET", [&] { return Replay(p[2]); });
    return Error(404, "not_found");
}

std::optional<Api::Player> Api::Authenticate(const http::Request& request)
{
    const std::string handle = request.Header("x-triquel-handle"), secret = request.Header("x-triquel-secret");
    if (!ValidHandle(handle) || !ValidSecret(secret)) return std::nullopt;
    const std::string key = KeyOf(handle);
    const std::optional<storage::Player> player = store_.FindPlayer(key);
    if (!player || !SecretMatches(secret, player->salt, player->secretHash)) return std::nullopt;
    return Player{key, player->handle};
}

http::Response Api::Register(const http::Request& request)
{
    const std::optional<json> body = BodyObject(request);
    if (!body) return Error(400, "bad_json");
    const json handle = body->value("handle", json()), secret = body->value("secret", json());
    if (!handle.is_string() || !ValidHandle(handle.get<std::string>())) return Error(400, "bad_handle");
    if (!secret.is_string() || !ValidSecret(secret.get<std::string>())) return Error(400, "bad_secret");
    const std::string key = KeyOf(handle.get<std::string>());
    storage::Player player{handle.get<std::string>(), RandomHex(16), {}};
    player.secretHash = HashSecret(secret.get<std::string>(), player.salt);
    if (store_.AddPlayer(key, player, NowMicros())) return Json(201, {{"handle", player.handle}});
    const std::optional<storage::Player> kept = store_.FindPlayer(key);
    if (kept && SecretMatches(secret.get<std::string>(), kept->salt, kept->secretHash))
        return Json(200, {{"handle", kept->handle}});
    return Error(409, "handle_taken");
}

namespace {

json ChallengeJson(const storage::Challenge& c, uint64_t lateAfterMicros)
{
    std::string error;
    const auto category = verify::CategoryFromKey(c.category, error);
    return {{"id", c.id},
            {"game", category ? verify::GameKey(category->game) : std::string()},
            {"category", c.category},
            {"daily", c.daily},
            {"date", c.day},
            {"issued_at", IsoTime(c.issuedAt)},
            {"expires_at", IsoTime(c.issuedAt + int64_t(replay::MaxDurationMicros + lateAfterMicros))},
            {"start_url", "/api/challenges/" + c.id + "/start"}};
}

std::string Base64(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return out;
}

http::Response ChallengeAnswer(int status, const storage::Challenge& c, uint64_t lateAfterMicros)
{
    json body = ChallengeJson(c, lateAfterMicros);
    body["start"] = Base64(c.start);
    return Json(status, body);
}

}  // namespace

http::Response Api::NewChallenge(const http::Request& request)
{
    const std::optional<Player> player = Authenticate(request);
    if (!player) return Error(401, "unauthorized");
    if (const int wait = perHandle_.Take(player->key)) return Retry(Error(429, "rate_limited"), wait);
    const std::optional<json> body = BodyObject(request);
    if (!body) return Error(400, "bad_json");
    const json key = body->value("category", json()), daily = body->value("daily", json(false));
    if (!key.is_string()) return ErrorWith(400, "unknown_category", "Falta la categoría del reto.");
    if (!daily.is_boolean()) return Error(400, "bad_json");
    std::string error;
    const std::optional<verify::Category> category = verify::CategoryFromKey(key.get<std::string>(), error);
    if (!category) return ErrorWith(400, "unknown_category", error);
    // The key as the verifier writes it, whatever case the client used.
    const std::string categoryKey = verify::CategoryKey(*category);

    storage::Challenge challenge;
    challenge.id = RandomHex(16);
    challenge.handleKey = player->key;
    challenge.category = categoryKey;
    challenge.daily = daily.get<bool>();
    challenge.issuedAt = NowMicros();
    challenge.day = Day(challenge.issuedAt);
    if (!challenge.daily) {
        challenge.start = verify::IssueStartBytes(*category, verify::RandomStartClock(), set_);
        store_.AddChallenge(challenge);
        return ChallengeAnswer(201, challenge, settings_.lateAfterMicros);
    }
    bool hasDaily = false;
    for (const verify::Category& c : verify::DailyCategories()) hasDaily = hasDaily || c == *category;
    if (!hasDaily) return Error(400, "no_daily");
    // One daily challenge a handle and day: asked again, the same one, until it is played.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (const auto issued = store_.FindDaily(player->key, categoryKey, challenge.day)) {
            if (store_.ChallengeSubmitted(issued->id)) return Error(409, "daily_played");
            return ChallengeAnswer(200, *issued, settings_.lateAfterMicros);
        }
        // The day's start is drawn at random by the first server asked and kept, so that
        // no one can know it before the day.
        challenge.start = store_.DailyStart(challenge.day, categoryKey, [&] {
            return verify::IssueStartBytes(*category, verify::RandomStartClock(), set_);
        });
        try {
            store_.AddChallenge(challenge);
            return ChallengeAnswer(201, challenge, settings_.lateAfterMicros);
        } catch (const storage::DatabaseError&) {
            // Another request of the same handle issued it first: answer with that one.
        }
    }
    return Error(500, "internal");
}

http::Response Api::ChallengeStart(const http::Request& request, const std::string& id)
{
    const std::optional<Player> player = Authenticate(request);
    if (!player) return Error(401, "unauthorized");
    const std::optional<storage::Challenge> challenge = ValidId(id) ? store_.FindChallenge(id) : std::nullopt;
    if (!challenge || challenge->handleKey != player->key) return Error(404, "no_challenge");
    http::Response response;
    response.contentType = "application/octet-stream";
    response.body = challenge->start;
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

http::Response Api::Submit(const http::Request& request, const std::string& id)
{
    const std::optional<Player> player = Authenticate(request);
    if (!player) return Error(401, "unauthorized");
    if (const int wait = perHandle_.Take(player->key)) return Retry(Error(429, "rate_limited"), wait);
    const std::optional<storage::Challenge> challenge = ValidId(id) ? store_.FindChallenge(id) : std::nullopt;
    if (!challenge || challenge->handleKey != player->key) return Error(404, "no_challenge");
    if (request.body.empty()) return Error(400, "empty_body");
    storage::Submission submission;
    submission.id = RandomHex(16);
    submission.challengeId = challenge->id;
    submission.handleKey = player->key;
    submission.replayHash = Sha256Hex(request.body);
    submission.receivedAt = NowMicros();
    switch (store_.Submit(submission, request.body, settings_.queueMax)) {
    case storage::Store::Queued::ChallengeUsed: return Error(409, "challenge_used");
    case storage::Store::Queued::Full: return Retry(Error(503, "queue_full"), 10);
    case storage::Store::Queued::Yes: break;
    }
    pool_.Wake();
    return Json(202, {{"id", submission.id}, {"state", "queued"}, {"status", "/api/submissions/" + submission.id}});
}

http::Response Api::SubmissionStatus(const std::string& id)
{
    const std::optional<storage::Submission> s = ValidId(id) ? store_.FindSubmission(id) : std::nullopt;
    if (!s) return Error(404, "no_submission");
    json body = {{"id", s->id}, {"state", storage::StateName(s->state)}, {"challenge", s->challengeId}};
    if (s->state == storage::SubmissionState::Rejected) body["reason"] = s->reason;
    if (s->state == storage::SubmissionState::Accepted && !s->entryId.empty()) {
        if (auto entry = store_.FindEntry(s->entryId)) {
            entry->place = store_.PlaceOf(*entry);
            body["entry"] = EntryJson(*entry);
        }
    }
    return Json(200, body);
}

http::Response Api::Board(const http::Request& request, const std::string& key)
{
    std::string error;
    const std::optional<verify::Category> category = verify::CategoryFromKey(key, error);
    if (!category) return ErrorWith(400, "unknown_category", error);
    const std::string period = request.Query("period").empty() ? "all" : request.Query("period");
    if (period != "all" && period != "day") return Error(400, "bad_period");
    std::string date = request.Query("date");
    if (date.empty()) date = Day(NowMicros());
    if (!ValidDate(date)) return Error(400, "bad_date");
    int limit = 100;
    if (const std::string text = request.Query("limit"); !text.empty()) {
        if (text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return Error(400, "bad_limit");
        limit = std::stoi(text);
        if (limit < 1 || limit > 500) return Error(400, "bad_limit");
    }
    const std::string categoryKey = verify::CategoryKey(*category);
    json entries = json::array();
    for (const storage::Entry& e : store_.Board(categoryKey, period == "day" ? date : std::string(), limit))
        entries.push_back(EntryJson(e));
    json body = {{"game", verify::GameKey(category->game)}, {"category", categoryKey}, {"period", period}, {"entries", entries}};
    if (period == "day") body["date"] = date;
    return Json(200, body);
}

http::Response Api::EntryAnswer(const std::string& id)
{
    std::optional<storage::Entry> entry = ValidId(id) ? store_.FindEntry(id) : std::nullopt;
    if (!entry) return Error(404, "no_entry");
    entry->place = store_.PlaceOf(*entry);
    return Json(200, EntryJson(*entry));
}

http::Response Api::RemoveEntry(const http::Request& request, const std::string& id)
{
    const std::optional<Player> player = Authenticate(request);
    if (!player) return Error(401, "unauthorized");
    if (!ValidId(id) || !store_.RemoveEntry(id, player->key)) return Error(404, "not_yours");
    http::Response response;
    response.status = 204;
    return response;
}

http::Response Api::Replay(const std::string& hash)
{
    const std::optional<std::string> bytes = ValidId(hash, 64) ? store_.EntryReplay(hash) : std::nullopt;
    if (!bytes) return Error(404, "no_replay");
    http::Response response;
    response.contentType = "application/octet-stream";
    response.body = *bytes;
    response.headers = {{"Cache-Control", "public, max-age=31536000, immutable"}, {"ETag", "\"" + hash + "\""}};
    return response;
}

}  // namespace records
