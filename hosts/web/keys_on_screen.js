"use strict";
// The keys on screen for touch: the ones the screen on display reads (the
// program tells, through want), in two groups for the two thumbs, each a
// button carrying its key in data-key. A key held down repeats as a held key
// does. Where the screen reads typed text the device's own keyboard comes up,
// through a field whose text is passed on as it is typed.
var TriquelKeys = (function () {
    const groups = { left: document.getElementById("keys-left"), right: document.getElementById("keys-right") };
    const typing = document.getElementById("typing");
    const canvas = document.getElementById("canvas");
    const RepeatDelayMs = 500, RepeatEveryMs = 33;

    // [key, label, caption, Spanish name for the screen reader, wide]
    const K = {
        esc: ["Escape", "Esc", "salir", "Escape, salir"],
        space: [" ", "Espacio", "bajar", "Espacio, bajar", "wide"],
        left: ["j", "J", "◄", "J, izquierda"],
        right: ["l", "L", "►", "L, derecha"],
        prompt: ["q", "Q", "órdenes", "Q, línea de órdenes"],
        yes: ["s", "S", "sí", "S, sí"],
        no: ["n", "N", "no", "N, no"],
        enter: ["Enter", "Intro", "", "Intro"],
        erase: ["Backspace", "Borrar", "", "Borrar"],
        goOn: ["Enter", "Seguir", "", "Seguir"],
    };
    // The screens by what they read ("kind:keys", the keys as buffer codes).
    const Kind = { Nothing: 0, PlayKeys: 1, Answer: 2, AnyKey: 3, Text: 4, Digits: 5, Mouse: 6 };
    const SCREENS = {
        "6:bmdse\x1b": {  // the menu: its five letters (Esc is its E too)
            left: [["b", "B", "Bloquerama", "B, Bloquerama"], ["m", "M", "Mabo", "M, Mabo"],
                ["d", "D", "Dinamitorio", "D, Dinamitorio"]],
            right: [["s", "S", "información", "S, información"], ["e", "E", "salir", "E, salir"]],
        },
        "1:jlk cq\x1b": {  // Bloquerama in play
            left: [K.esc, ["c", "C", "bloques", "C, cambiar los bloques"], K.left, K.right],
            right: [K.prompt, ["k", "K", "girar", "K, girar"], K.space],
        },
        "1:jlk hq\x1b": {  // Mabo in play
            left: [K.esc, ["h", "H", "pausa", "H, pausa"], K.left, K.right],
            right: [K.prompt, ["k", "K", "colores", "K, cambiar los colores"], K.space],
        },
        "2:234": {  // Mabo's processor
            left: [["2", "2", "80286", "2, 80286"], ["3", "3", "80386", "3, 80386"]],
            right: [["4", "4", "80486", "4, 80486"]],
        },
        "2:j\x1b": { left: [K.esc], right: [["j", "J", "jugar", "J, jugar"]] },  // Mabo's title
        "2:sn": { left: [K.no], right: [K.yes] },
        "2:s": { left: [], right: [K.yes] },
        "6:q": { left: [], right: [K.prompt] },  // Dinamitorio
    };
    const NAMED = { 13: K.enter, 8: K.erase, 27: K.esc, 32: K.space };

    // The keys for a screen that reads kind of input and acts on the keys with these codes.
    function screenFor(kind, codes) {
        const keys = String.fromCharCode(...codes);
        const known = SCREENS[kind + ":" + keys];
        if (known) return known;
        const key = (code) => NAMED[code] ||
            [String.fromCharCode(code), String.fromCharCode(code).toUpperCase(), "", String.fromCharCode(code).toUpperCase()];
        if (kind === Kind.Nothing) return { left: [], right: [] };
        if (kind === Kind.AnyKey) return { left: [], right: [K.goOn] };
        if (kind === Kind.Text || kind === Kind.Digits) {
            // Typed through the device's keyboard, with the keys read besides the characters.
            return {
                typing: kind === Kind.Digits ? "numeric" : "text",
                left: ["keyboard", ...codes.filter((c) => c === 27).map(key)],
                right: [8, 13].filter((c) => codes.includes(c)).map(key),
            };
        }
        const all = codes.map(key);
        return { left: all.slice(0, all.length >> 1), right: all.slice(all.length >> 1) };
    }
    let shown = null;
    let held = null;  // { button, timer }
    const log = { presses: 0, repeats: 0, reading: "" };

    function letGo() {
        if (!held) return;
        clearTimeout(held.timer);
        held.button.classList.remove("held");
        held = null;
    }

    function keyButton([key, label, caption, name, wide]) {
        const button = document.createElement("button");
        button.type = "button";
        button.className = "key" + (label.length > 3 ? " long" : "") + (wide ? " wide" : "");
        button.dataset.key = key;
        button.setAttribute("aria-label", name);
        button.textContent = label;
        if (caption) {
            const small = document.createElement("small");
            small.textContent = caption;
            button.append(small);
        }
        button.addEventListener("pointerdown", (e) => {
            e.preventDefault();  // the focus (and the device's keyboard) stays where it is
            letGo();
            button.setPointerCapture(e.pointerId);
            button.classList.add("held");
            TriquelPage.pressKey(key, false, false, false);
            ++log.presses;
            const again = () => {
                TriquelPage.pressKey(key, false, false, true);
                ++log.repeats;
                held.timer = setTimeout(again, RepeatEveryMs);
            };
            held = { button, timer: setTimeout(again, RepeatDelayMs) };
        });
        for (const type of ["pointerup", "pointercancel", "lostpointercapture"])
            button.addEventListener(type, () => {
                TriquelPage.startAudio();
                if (held && held.button === button) letGo();
            });
        // Pressed from the keyboard or a screen reader rather than by a finger.
        button.addEventListener("click", (e) => { if (e.detail === 0) TriquelPage.pressKey(key, false, false, false); });
        button.addEventListener("contextmenu", (e) => e.preventDefault());
        return button;
    }

    function keyboardButton() {
        const button = document.createElement("button");
        button.type = "button";
        button.className = "key";
        button.id = "device-keyboard";
        button.setAttribute("aria-label", "Teclado");
        button.textContent = "⌨";
        const small = document.createElement("small");
        small.textContent = "teclado";
        button.append(small);
        button.addEventListener("pointerdown", (e) => e.preventDefault());
        button.addEventListener("click", () => openKeyboard());
        return button;
    }

    // The device's keyboard: text typed into the field goes to the game.
    let typed = [];
    function openKeyboard() {
        typing.value = "";
        typed = [];
        typing.focus({ preventScroll: true });
    }
    typing.addEventListener("input", () => {
        const now = Array.from(typing.value);
        let same = 0;
        while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
        for (let i = same; i < typed.length; ++i) TriquelPage.pressKey("Backspace", false, false, false);
        for (let i = same; i < now.length; ++i) TriquelPage.pressKey(now[i], false, false, false);
        typed = now;
    });
    typing.addEventListener("keydown", (e) => {
        // Keys that type nothing into the field; the rest arrive through "input".
        if (e.ctrlKey && !e.altKey && e.key.length === 1) {  // Ctrl+C ends a command, as on the canvas
            e.preventDefault();
            TriquelPage.pressKey(e.key, true, false, e.repeat);
        } else if (e.key === "Enter" || e.key === "Escape" || (e.key === "Backspace" && typing.value === "")) {
            e.preventDefault();
            TriquelPage.pressKey(e.key, false, false, e.repeat);
            if (e.key === "Enter") {
                typing.value = "";
                typed = [];
            }
        }
    });

    let pending = 0;
    let typingWanted = null;
    function show(screen) {
        const name = JSON.stringify(screen);
        if (name === shown) return;
        shown = name;
        letGo();
        for (const side of ["left", "right"])
            groups[side].replaceChildren(...screen[side].map((k) => (k === "keyboard" ? keyboardButton() : keyButton(k))));
        typingWanted = screen.typing || null;
        if (typingWanted) {
            typing.inputMode = typingWanted;
            if (document.body.classList.contains("touch")) openKeyboard();
        } else if (document.activeElement === typing) {
            typing.blur();
        }
    }
    // What the screen reads, from the program. A screen that reads nothing
    // for a moment (an animation between two readings) keeps the keys shown.
    function want(kind, codes) {
        log.reading = kind + ":" + codes.join(",");  // for the tests: what the screen reads now
        clearTimeout(pending);
        const screen = screenFor(kind, codes);
        if (screen.left.length + screen.right.length === 0) pending = setTimeout(() => show(screen), 300);
        else show(screen);
    }
    // A tap on the picture while it reads text brings the device's keyboard back.
    canvas.addEventListener("pointerup", (e) => {
        if (typingWanted && e.pointerType !== "mouse") openKeyboard();
    });
    show({ left: [], right: [] });

    return { log, want };
})();
