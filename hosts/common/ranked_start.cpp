#include "ranked_start.h"

#include <cstdio>
#include <fstream>

#include "bloquerama.h"
#include "dinamitorio.h"
#include "game_carry.h"
#include "mabo.h"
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
    if (!replay::RestoreCarried(start.claim.game, start.carried)) {
        error = "El reto guarda un estado del juego que esta versión no reconoce.";
        return false;
    }
    InstallBreakGuard();
    RebuildTextTable();
    StartGraphics();
    machine::RestoreStartState(start.start);
    machine::GameStarting(start.claim.game);
    switch (start.claim.game) {
    case machine::Game::Bloquerama: RunBloquerama(); break;
    case machine::Game::Mabo: RunMabo(); break;
    case machine::Game::Dinamitorio: RunDinamitorio(); break;
    default: break;
    }
    machine::GameEnded();
    return true;
}
