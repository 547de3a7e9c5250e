// The browser's command line: a page has no system shell, so every command
// gets the same answer. EXIT is the prompt's own and never reaches here.
#include "command_line.h"
#include "console.h"

void RunCommandLine(const std::string& /*line*/)
{
    WriteLn(Cp437("Las órdenes no se pueden ejecutar en el navegador."));
    WriteLn(Cp437("Escribe EXIT para volver al juego."));
}

// No command ever runs here.
void EndRunningCommand() {}
