// Dinamitorio's buttons: where each is drawn and where a click finds it.
#pragma once

#include <array>
#include <cstdint>

#include "graphics.h"

namespace dinamitorio {

struct Button {
    int16_t x1, y1, x2, y2;  // the face, inside its 3-pixel bevel
    const char* caption;     // UTF-8; drawn by the panel's buttons only
    int16_t font, size;
    int16_t captionX, captionY;
};

// The game screen's panel, the settings dialog's two buttons, and the Minas
// line of the dialog, which answers a click but has no face of its own.
enum ButtonName { NuevoButton, ConfigButton, SalidaButton, OkButton, CancelButton, MinesField, ButtonCount };

constexpr std::array<Button, ButtonCount> buttons = {{
    {510, 100, 610, 130, "NUEVO ", TriplexFont, 3, 522, 100},
    {500, 380, 620, 405, "Configuración", DefaultFont, 1, 510, 390},
    {500, 420, 620, 460, "SALIDA", TriplexFont, 4, 508, 420},
    {510, 380, 610, 395, "Ok", DefaultFont, 1, 555, 384},
    {510, 355, 610, 370, "Cancelar", DefaultFont, 1, 530, 359},
    {510, 325, 610, 340, "", DefaultFont, 1, 0, 0},
}};

// Strictly inside the face: the bevel and the face's edge lines do not count.
constexpr bool Inside(ButtonName name, int16_t x, int16_t y)
{
    const Button& b = buttons[name];
    return b.x1 < x && x < b.x2 && b.y1 < y && y < b.y2;
}

}  // namespace dinamitorio
