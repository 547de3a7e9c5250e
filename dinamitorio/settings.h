// "Config.dat" (board width, height and mine count) and the Configuración
// dialog that changes the mine count.
#pragma once

namespace dinamitorio {

extern bool settingsChanged;  // a new mine count was accepted in the open dialog

void LoadSettings();
void SaveSettings();
void SettingsDialog();
// Typing a new mine count into the dialog's mines field.
void EnterMineCount();

}  // namespace dinamitorio
