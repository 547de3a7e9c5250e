#include "ranked_start.h"

#include <cstdio>
#include <fstream>

#include "games.h"
#include "player.h"
#include "start_graphics.h"
#include "text_table.h"

bool PlayFromIssuedStart(const replay::Replay& start, std::string& error)
{
    if (!replay::Playable(start, error)) return false;
    for (const replay::KeptFile& f : start.files) {
        if (!f.present) {
            std::remove(f.name.c_str());
            continue;
        }
        std::ofstream out(f.name, std::ios::binary | std::ios::trunc);
        out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
        if (!out.flush()) {
            error = "No se pueden escribir los archivos con los que empieza la partida.";
            return false;
        }
    }
    if (!games::RestoreCarried(start.claim.game, start.carried)) {
        error = "El reto guarda un estado del juego que esta versión no reconoce.";
        return false;
    }
    InstallBreakGuard();
    RebuildTextTable();
    StartGraphics();
    machine::RestoreStartState(start.start);
    machine::GameStarting(start.claim.game);
    if (const games::Entry* game = games::Find(start.claim.game)) game->run();
    machine::GameEnded();
    return true;
}
