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
    const { key: Code, kind: Kind, repeat: Repeat } = TriquelCodes;

    // [key, label, caption, Spanish name for the screen reader, wide]; a long caption
    // breaks at its soft hyphen where the key is too narrow for it.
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
    const NAMED = { [Code.Enter]: K.enter, [Code.Backspace]: K.erase, [Code.Esc]: K.esc, [Code.Space]: K.space };
    const code = (key) => (typeof key === "number" ? key : key.charCodeAt(0));

    // Where a screen shows the keys it reads, by how it reads them: for each key
    // (a letter, or one of TriquelCodes.key) its side and its button, in the order
    // shown, and where given, the keys read that it is for. A key read that no
    // entry places gets a plain button on the shorter side; one not read is not shown.
    const PLACES = {
        [Kind.Mouse]: [  // the menu's letters and Dinamitorio's Q
            ["b", "left", ["b", "B", "Bloque\u00adrama", "B, Bloquerama"]],
            ["m", "left", ["m", "M", "Mabo", "M, Mabo"]],
            ["d", "left", ["d", "D", "Dinami\u00adtorio", "D, Dinamitorio"]],
            ["s", "right", ["s", "S", "infor\u00admación", "S, información"]],
            ["e", "right", ["e", "E", "salir", "E, salir"]],
            [Code.Esc, null, null, (reads) => reads.has(code("e"))],  // E is the menu's Esc too
            ["q", "right", K.prompt],
        ],
        [Kind.PlayKeys]: [
            [Code.Esc, "left", K.esc],
            ["c", "left", ["c", "C", "bloques", "C, cambiar los bloques"]],
            ["h", "left", ["h", "H", "pausa", "H, pausa"]],
            ["j", "left", K.left],
            ["l", "left", K.right],
            ["q", "right", K.prompt],
            ["k", "right", ["k", "K", "colores", "K, cambiar los colores"], (reads) => reads.has(code("h"))],
            ["k", "right", ["k", "K", "girar", "K, girar"]],
            [" ", "right", K.space],
        ],
        [Kind.Answer]: [
            ["2", "left", ["2", "2", "80286", "2, 80286"]],
            ["3", "left", ["3", "3", "80386", "3, 80386"]],
            ["4", "right", ["4", "4", "80486", "4, 80486"]],
            [Code.Esc, "left", K.esc],
            ["j", "right", ["j", "J", "jugar", "J, jugar"]],
            ["n", "left", K.no],
            ["s", "right", K.yes],
        ],
    };

    // The keys for a screen that reads kind of input and acts on the keys with these codes.
    function screenFor(kind, codes) {
        const key = (c) => NAMED[c] ||
            [String.fromCharCode(c), String.fromCharCode(c).toUpperCase(), "", String.fromCharCode(c).toUpperCase()];
        if (kind === Kind.Nothing) return { left: [], right: [] };
        // Seguir stands alone at the top of the left thumb's keys, where no answer's key
        // comes after it: a second tap on it never answers the question that follows.
        if (kind === Kind.AnyKey) return { left: [K.goOn], right: [], top: "left" };
        if (kind === Kind.Text || kind === Kind.Digits) {
            // Typed through the device's keyboard, with the keys read besides the characters.
            return {
                typing: kind === Kind.Digits ? "numeric" : "text",
                left: ["keyboard", ...codes.filter((c) => c === Code.Esc).map(key)],
                right: [Code.Backspace, Code.Enter].filter((c) => codes.includes(c)).map(key),
            };
        }
        const reads = new Set(codes);
        const screen = { left: [], right: [] };
        // A yes-or-no question ("¿Otra?", "¿Estás seguro?") has its keys at the top, the left
        // one beside Seguir's place rather than on it: the menu's keys and a game's, which
        // may come under the finger a moment after the answer, gather at the bottom.
        if (kind === Kind.Answer && reads.has(code("s")) && reads.has(code("n"))) screen.answer = true;
        const placed = new Set();
        for (const [k, side, button, when] of PLACES[kind] || []) {
            const c = code(k);
            if (!reads.has(c) || placed.has(c) || (when && !when(reads))) continue;
            placed.add(c);
            if (side) screen[side].push(button);
        }
        for (const c of codes) {
            if (placed.has(c)) continue;
            (screen.left.length < screen.right.length ? screen.left : screen.right).push(key(c));
        }
        return screen;
    }
    let shown = null;
    let held = null;  // { button, timer }
    const log = { presses: 0, repeats: 0, guarded: 0, reading: "" };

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
            if (!takesTouch(button)) return;
            letGo();
            button.setPointerCapture(e.pointerId);
            button.classList.add("held");
            TriquelPage.pressKey(key, false, false, false);
            ++log.presses;
            const again = () => {
                TriquelPage.pressKey(key, false, false, true);
                ++log.repeats;
                held.timer = setTimeout(again, Repeat.EveryMs);
            };
            held = { button, timer: setTimeout(again, Repeat.DelayMs) };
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
        button.addEventListener("click", () => { if (takesTouch(button)) openKeyboard(); });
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

    // A key that appears where the finger just pressed a key of the screen before (a
    // doubled tap, the second landing after the screen changed) takes no touch for its
    // first GuardFrames frames on screen. Counted in the page's frames, not in time: a
    // tap that waited while a slow phone drew the new keys still finds them guarded.
    const GuardFrames = 20;
    let pressed = null;   // the last key pressed: { key, box: [left, top, right, bottom] }
    let fresh = [];       // the keys shown fewer than GuardFrames frames ago
    let framesShown = 0;
    const boxOf = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
    function countFrame() {
        if (++framesShown < GuardFrames) requestAnimationFrame(countFrame);
        else fresh = [];
    }
    function appeared(buttons) {
        const counting = fresh.length > 0;
        fresh = pressed ? buttons : [];
        framesShown = 0;
        if (fresh.length && !counting) requestAnimationFrame(countFrame);
    }
    const guarded = (button) => fresh.includes(button) && button.dataset.key !== pressed.key &&
        overlap(boxOf(button), pressed.box);
    // True when the touch is taken; a guarded key's is not (the log counts it).
    function takesTouch(button) {
        if (guarded(button)) {
            ++log.guarded;
            return false;
        }
        pressed = { key: button.dataset.key, box: boxOf(button) };
        return true;
    }

    let pending = 0;
    let typingWanted = null;
    function show(screen) {
        const name = JSON.stringify(screen);
        if (name === shown) return;
        shown = name;
        letGo();
        const buttons = [];
        for (const side of ["left", "right"]) {
            const made = screen[side].map((k) => (k === "keyboard" ? keyboardButton() : keyButton(k)));
            buttons.push(...made);
            groups[side].replaceChildren(...made);
            groups[side].classList.toggle("top", screen.top === side);
            groups[side].classList.toggle("answer", !!screen.answer);
        }
        appeared(buttons);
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

    return {
        log,
        want,
        // For the tests: the keys that take no touch now, as their data-key or id.
        guarded: () => fresh.filter((b) => b.isConnected && guarded(b)).map((b) => b.dataset.key || b.id),
    };
})();
