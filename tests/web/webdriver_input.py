"""Keys, the mouse and a finger as WebDriver input actions (the same sources
and actions serve WebDriver BiDi and WebDriver over HTTP), from the calls the
browser tests make of the DevTools driver: key names as the page's events
name them, modifier bits, "left"/"right" buttons and CSS-pixel positions."""
import json

# Keys that are no character, as WebDriver's private-use code points.
_SPECIAL = {
    "Cancel": "\ue001", "Help": "\ue002", "Backspace": "\ue003", "Tab": "\ue004", "Clear": "\ue005",
    "Enter": "\ue007", "Shift": "\ue008", "Control": "\ue009", "Alt": "\ue00a", "Pause": "\ue00b",
    "Escape": "\ue00c", "PageUp": "\ue00e", "PageDown": "\ue00f", "End": "\ue010", "Home": "\ue011",
    "ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015",
    "Insert": "\ue016", "Delete": "\ue017", "Meta": "\ue03d",
}
_SPECIAL.update({"F%d" % n: chr(0xE031 + n - 1) for n in range(1, 13)})
# The DevTools protocol's modifier bits, in the order they go down.
_MODIFIERS = [(1, "Alt"), (2, "Control"), (4, "Meta"), (8, "Shift")]
_BUTTONS = {"left": 0, "middle": 1, "right": 2}


class Unsupported(Exception):
    """What this engine's WebDriver cannot send."""


def key_value(key):
    """The WebDriver value of a key named as KeyboardEvent.key names it."""
    if key in _SPECIAL:
        return _SPECIAL[key]
    if len(key) == 1:
        return key
    raise Unsupported("WebDriver has no key %r" % key)


def key_press(key, modifiers=0):
    """The key source's actions for a key pressed and released with the modifiers held."""
    held = [_SPECIAL[name] for bit, name in _MODIFIERS if modifiers & bit]
    value = key_value(key)
    actions = [{"type": "keyDown", "value": m} for m in held]
    actions += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
    actions += [{"type": "keyUp", "value": m} for m in reversed(held)]
    return {"type": "key", "id": "keyboard", "actions": actions}


def typing(text):
    """The key source's actions for text typed a character at a time."""
    actions = []
    for ch in text:
        actions += [{"type": "keyDown", "value": ch}, {"type": "keyUp", "value": ch}]
    return {"type": "key", "id": "keyboard", "actions": actions}


def _pointer(source, kind, steps):
    return {"type": "pointer", "id": source, "parameters": {"pointerType": kind}, "actions": steps}


def _move(x, y, whole):
    if whole:
        x, y = int(round(x)), int(round(y))
    return {"type": "pointerMove", "x": x, "y": y, "origin": "viewport", "duration": 0}


def mouse(kind, x, y, button="none", whole=False):
    """The mouse source's actions for a DevTools mouse event: moved, pressed or released at (x, y)."""
    steps = [_move(x, y, whole)]
    if kind == "mousePressed":
        steps.append({"type": "pointerDown", "button": _BUTTONS[button]})
    elif kind == "mouseReleased":
        steps.append({"type": "pointerUp", "button": _BUTTONS[button]})
    return _pointer("mouse", "mouse", steps)


def finger(what, x=0, y=0, whole=False):
    """The touch source's actions: the finger put down at, moved to, or lifted ("start", "move", "end")."""
    if what == "end":
        return _pointer("finger", "touch", [{"type": "pointerUp", "button": 0}])
    steps = [_move(x, y, whole)]
    if what == "start":
        steps.append({"type": "pointerDown", "button": 0})
    return _pointer("finger", "touch", steps)


def in_page(expression):
    """A script that evaluates the expression in the page's global scope, awaits it
    if it is a promise, and gives its value as JSON (undefined as null), so that
    every engine returns what the DevTools' returnByValue returns."""
    return ("(async () => { const v = await (0, eval)(%s);"
            " return JSON.stringify(v === undefined ? null : v); })()" % json.dumps(expression))
