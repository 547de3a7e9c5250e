#include "judge.h"

#include <algorithm>
#include <cstdio>

#include "challenge.h"
#include "player.h"

namespace records::verify {

namespace {

bool SameClock(const machine::StartState& a, const machine::StartState& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second && a.forwardHundredths == b.forwardHundredths && a.nowMicros == b.nowMicros &&
           a.nanosOwed == b.nanosOwed;
}

bool SameFiles(const std::vector<replay::KeptFile>& a, const std::vector<replay::KeptFile>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].present != b[i].present || a[i].bytes != b[i].bytes) return false;
    return true;
}

std::string Seconds(uint64_t micros)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", double(micros) / 1e6);
    return text;
}

}  // namespace

StaticVerdict JudgeBeforePlay(const Challenge& challenge, std::string_view submission, const Timing& timing,
                              uint64_t installedSet)
{
    StaticVerdict v;
    std::string error;
    v.replay = replay::Decode(submission, error);
    if (!v.replay) {
        v.refusal = error;
        return v;
    }
    const std::optional<replay::Replay> issued = replay::Decode(challenge.start, error);
    if (!issued || issued->claim.game != challenge.category.game) {
        v.refusal = "El reto de esta partida no es válido en este servidor.";
        return v;
    }
    const replay::Replay& r = *v.replay;
    if (r.installedSet != installedSet || r.installedSet != issued->installedSet) {
        v.refusal = "Esta repetición se jugó con otro conjunto de archivos instalados que el del servidor.";
        return v;
    }
    if (r.claim.game != issued->claim.game) {
        v.refusal = "La repetición es de " + replay::GameName(r.claim.game) + " y el reto es de " +
                    replay::GameName(issued->claim.game) + ".";
        return v;
    }
    if (!SameClock(r.start, issued->start)) {
        v.refusal = "La partida no empieza a la hora que dio el reto.";
        return v;
    }
    if (!SameFiles(r.files, issued->files)) {
        v.refusal = "La partida no empieza con las tablas de récords y la configuración que dio el reto.";
        return v;
    }
    if (r.carried != issued->carried) {
        v.refusal = "La partida trae estado de una visita anterior al juego, y el reto empieza sin él.";
        return v;
    }
    if (StartBytes(r) != StartBytes(*issued)) {
        v.refusal = "La partida no empieza en el estado de la máquina que dio el reto.";
        return v;
    }
    const int64_t elapsed = timing.submittedAtMicros - challenge.issuedAtMicros;
    if (elapsed < 0 || r.durationMicros > uint64_t(elapsed) + PaceSlackMicros) {
        v.refusal = "La partida dura " + Seconds(r.durationMicros) + " y desde el reto solo han pasado " +
                    Seconds(uint64_t(std::max<int64_t>(elapsed, 0))) + ": no se jugó en tiempo real.";
        return v;
    }
    if (uint64_t(elapsed) - std::min<uint64_t>(uint64_t(elapsed), r.durationMicros) > timing.lateAfterMicros) {
        v.refusal = "La partida llega demasiado tarde: el reto se dio " + Seconds(uint64_t(elapsed)) +
                    " antes y la partida dura " + Seconds(r.durationMicros) + ".";
        return v;
    }
    return v;
}

Verdict JudgeAfterPlay(const Challenge& challenge, const replay::Replay& submitted, const PlayReport& played)
{
    Verdict v;
    const Category& c = challenge.category;
    if (!played.error.empty()) {
        v.refusal = played.error;
        return v;
    }
    v.result = played.result;
    if (!played.ended || played.partedAtMicros >= 0) {
        v.refusal = "La partida no se reproduce como se grabó" +
                    (played.parted.empty() ? std::string(".") : " (" + played.parted + ").");
        return v;
    }
    if (played.games < 1) {
        v.refusal = "La repetición no llega a empezar ninguna partida.";
        return v;
    }
    if (played.games > 1) {
        v.refusal = "La repetición tiene " + std::to_string(played.games) +
                    " partidas; para el récord cuenta una sola por reto.";
        return v;
    }
    if (!submitted.returned && !played.gameOver) {
        v.refusal = "La repetición acaba con la partida todavía en juego.";
        return v;
    }
    if (c.game == machine::Game::Mabo && played.processor != c.processor) {
        v.refusal = "La partida de Mabo se jugó con otra respuesta a la pregunta del procesador que la del reto.";
        return v;
    }
    if (c.game == machine::Game::Dinamitorio &&
        (played.result.width != c.width || played.result.height != c.height || played.result.mines != c.mines)) {
        v.refusal = "La partida de Dinamitorio se jugó en otro tablero que el del reto.";
        return v;
    }
    v.accepted = true;
    v.claimDiffers = replay::FirstDifference(submitted.claim, played.result);
    return v;
}

}  // namespace records::verify
