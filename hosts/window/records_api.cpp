#include "records_api.h"

#include "records_libraries.h"

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace records {

namespace {

const char* const NotUnderstood = "El servidor de récords da una respuesta que no se entiende.";

// The answer's JSON object when it is a success with one; otherwise nothing, with error set.
std::optional<json> Object(const Answer& answer, std::string& error)
{
    if (!answer.failure.empty() || answer.status < 200 || answer.status >= 300) {
        error = Sentence(answer);
        return std::nullopt;
    }
    json j = json::parse(answer.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = NotUnderstood;
        return std::nullopt;
    }
    return j;
}

// A field of the type asked; a missing or other-typed one throws (caught as junk).
std::string Text(const json& j, const char* key) { return j.at(key).get<std::string>(); }

std::string Base64(const std::string& text, bool& ok)
{
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    ok = true;
    for (char c : text) {
        if (c == '=') break;
        const int v = value(c);
        if (v < 0) {
            ok = false;
            return {};
        }
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Text for the screen: no control characters, not past a line.
std::string Tidy(std::string s, std::size_t longest)
{
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    if (out.size() > longest) out.resize(longest);
    return out;
}

}  // namespace

std::string PlayerBody(const std::string& handle, const std::string& secret)
{
    return json{{"handle", handle}, {"secret", secret}}.dump();
}

std::string ChallengeBody(const std::string& category, bool daily)
{
    return json{{"category", category}, {"daily", daily}}.dump();
}

std::string Sentence(const Answer& answer)
{
    if (!answer.failure.empty()) return answer.failure;
    json j = json::parse(answer.body, nullptr, false);
    if (answer.status >= 400 && j.is_object() && j.contains("error") && j["error"].is_string())
        return Tidy(j["error"].get<std::string>(), 120);
    if (answer.status == 503) return "El servidor de récords está ocupado; se volverá a intentar más tarde.";
    if (answer.status == 429) return "Demasiadas peticiones al servidor de récords; se volverá a intentar.";
    if (answer.status >= 200 && answer.status < 300) return NotUnderstood;
    return "El servidor de récords contesta con un error (" + std::to_string(answer.status) + ").";
}

std::string ErrorCode(const Answer& answer)
{
    json j = json::parse(answer.body, nullptr, false);
    if (j.is_object() && j.contains("code") && j["code"].is_string()) return Tidy(j["code"].get<std::string>(), 40);
    return {};
}

bool WorthRetrying(const Answer& answer)
{
    return answer.status == 0 || answer.status == 429 || answer.status >= 500;
}

std::optional<std::vector<GameCategories>> ReadGames(const Answer& answer, std::string& error)
{
    std::optional<json> j = Object(answer, error);
    if (!j) return std::nullopt;
    try {
        std::vector<GameCategories> games;
        for (const json& g : j->at("games")) {
            GameCategories game{Text(g, "game"), Tidy(Text(g, "name"), 40), {}};
            for (const json& c : g.at("daily")) game.daily.push_back({Tidy(Text(c, "category"), 40), Tidy(Text(c, "name"), 60)});
            games.push_back(std::move(game));
        }
        return games;
    } catch (const json::exception&) {
        error = NotUnderstood;
        return std::nullopt;
    }
}

std::optional<Board> ReadBoard(const Answer& answer, std::string& error)
{
    std::optional<json> j = Object(answer, error);
    if (!j) return std::nullopt;
    try {
        Board board{Text(*j, "category"), Text(*j, "period"), j->value("date", std::string()), {}};
        for (const json& e : j->at("entries")) {
            Entry entry;
            entry.place = e.at("place").get<int>();
            entry.id = Text(e, "id");
            entry.handle = Tidy(Text(e, "handle"), 20);
            entry.name = Tidy(Text(e, "name"), 20);
            entry.summary = Tidy(Text(e, "summary"), 40);
            entry.playedAt = Tidy(Text(e, "played_at"), 20);
            entry.replay = Text(e, "replay");
            entry.replayUrl = Text(e, "replay_url");
            entry.daily = e.value("daily", false);
            board.entries.push_back(std::move(entry));
        }
        return board;
    } catch (const json::exception&) {
        error = NotUnderstood;
        return std::nullopt;
    }
}

std::optional<Challenge> ReadChallenge(const Answer& answer, std::string& error)
{
    std::optional<json> j = Object(answer, error);
    if (!j) return std::nullopt;
    try {
        Challenge c{Text(*j, "id"), Text(*j, "category"), j->at("daily").get<bool>(), {}};
        bool ok = false;
        c.start = Base64(Text(*j, "start"), ok);
        if (!ok || c.start.empty() || c.id.empty()) throw json::other_error::create(501, "start", nullptr);
        return c;
    } catch (const json::exception&) {
        error = NotUnderstood;
        return std::nullopt;
    }
}

std::optional<Submission> ReadSubmission(const Answer& answer, std::string& error)
{
    std::optional<json> j = Object(answer, error);
    if (!j) return std::nullopt;
    try {
        Submission s{Text(*j, "id"), Text(*j, "state"), Tidy(j->value("reason", std::string()), 120), 0};
        if (j->contains("entry") && (*j)["entry"].is_object()) s.place = (*j)["entry"].value("place", 0);
        return s;
    } catch (const json::exception&) {
        error = NotUnderstood;
        return std::nullopt;
    }
}

std::optional<std::string> ReadReplay(const Answer& answer, const std::string& hash, std::string& error)
{
    if (!answer.failure.empty() || answer.status != 200) {
        error = Sentence(answer);
        return std::nullopt;
    }
    unsigned char digest[32];
    if (!Sha256(answer.body.data(), answer.body.size(), digest)) {
        error = "No se puede comprobar la repetición: falta la biblioteca libcrypto.";
        return std::nullopt;
    }
    static const char hex[] = "0123456789abcdef";
    std::string named;
    for (unsigned char b : digest) named += hex[b >> 4], named += hex[b & 15];
    if (named != hash) {
        error = "El servidor de récords manda una repetición que no es la de la entrada.";
        return std::nullopt;
    }
    return answer.body;
}

}  // namespace records
