"use strict";
// Watching a replay in the page. The replay plays in a program of its own, the
// page itself opened in a frame over the picture with "?ver" in its address,
// while the player's program waits as when the page is hidden; leaving removes
// the frame and the player's game goes on where it was. Under the picture the
// viewer's controls: pause, the speeds, one frame, 10 s back and on, and a bar
// to seek anywhere; the viewer's keys give the same (Space, 1 2 4 8 0, ".", ← →,
// Home, End, Esc).
var TriquelWatch = (function () {
    // The hidden frame the replays are checked in (replay_check.js) is, for the rest of
    // the page's scripts, a frame as this one: it keeps nothing, and has no list, board
    // or records of its own. It plays no replay to be seen.
    if (TriquelCheck.inside) {
        return { watched: true, bytes: null, commands: [], state() {}, ended() {}, refused() {}, leave() {},
                 audio: () => null, paused: () => false };
    }
    const watched = new URLSearchParams(location.search).has("ver") && window.parent !== window;
    const Command = TriquelCodes.watch;

    if (watched) {
        // The page inside the frame: the picture alone, the replay from the page around it.
        document.documentElement.classList.add("watched");
        const outer = window.parent.TriquelWatch;
        // The frame never takes the focus from the page around it, whose game would
        // count that as the player leaving the page.
        document.getElementById("canvas").focus = () => {};
        // What the player pressed before this frame was there to take it comes first.
        const commands = outer.takeWaiting ? outer.takeWaiting() : [];
        // The player's key anywhere in the frame works the controls as outside it.
        document.addEventListener("keydown", (e) => {
            if (/^F\d+$/.test(e.key)) return;
            outer.key(e);
            e.preventDefault();
            e.stopImmediatePropagation();
        }, { capture: true });
        window.dispatchEvent(new Event("resize"));
        setTimeout(() => TriquelPage.startAudio());  // once TriquelWatch is there for it
        return {
            watched: true,
            bytes: outer.bytes && new Uint8Array(outer.bytes),  // copied into this frame's memory
            commands,
            // The program's viewer: where it is, the whole length, speed and pause.
            state(at, length, speed, paused) { outer.state(at, length, speed, paused); },
            // The replay played to its end: the result the game computed, and whether
            // it is the one the replay claims.
            ended(result, agrees) { outer.ended(result, agrees); },
            // It cannot play here (made on another installed set, say): why, in Spanish.
            refused(why) { outer.refused(why); },
            // The player left the viewer from inside it (Esc).
            leave() { setTimeout(() => outer.leave()); },  // once this frame's program has had its turn
            audio: () => outer.audio(),
            paused: () => TriquelComforts.settings.pause && document.hidden,
        };
    }

    const screen = document.getElementById("screen");
    const canvas = document.getElementById("canvas");
    const bar = document.createElement("div");
    bar.id = "replay-controls";
    bar.hidden = true;
    bar.setAttribute("role", "toolbar");
    bar.setAttribute("aria-label", "Repetición");
    const speeds = [1, 2, 4, 8].map((speed) => `<button type="button" data-speed="${speed}">${speed}×</button>`);
    bar.innerHTML = `
        <span id="replay-title"></span>
        <button type="button" data-do="pause">Pausa</button>
        ${speeds.join("")}<button type="button" data-speed="0" aria-label="Tan rápido como se pueda">Máx</button>
        <button type="button" data-do="step" aria-label="Un fotograma">+1</button>
        <button type="button" data-do="back" aria-label="10 segundos atrás">−10 s</button>
        <button type="button" data-do="on" aria-label="10 segundos adelante">+10 s</button>
        <input id="replay-seek" type="range" min="0" max="1" step="any" value="0" aria-label="Ir a un momento">
        <span id="replay-time">0:00 / 0:00</span>
        <button type="button" data-do="leave">Salir</button>`;
    screen.after(bar);
    const seek = bar.querySelector("#replay-seek");
    const time = bar.querySelector("#replay-time");
    const pauseButton = bar.querySelector("[data-do=pause]");
    // The state comes at every turn of the viewer, so during a click too: the label's text
    // is changed in place, never replaced, since WebKit gives no click to a press whose
    // node has left the page by its release (a text set again is a new node).
    const pauseLabel = pauseButton.firstChild;
    const log = { watched: 0, ended: 0, at: 0, length: 0, speed: 1, paused: false, result: null, agrees: null };

    let frame = null;
    let seeking = false;  // the player holds the bar: the program's position waits
    // Commands given while the frame's page is still loading: the frame takes them when it starts.
    let waiting = [];

    function send(command, value) {
        const inside = frame && frame.contentWindow && frame.contentWindow.TriquelWatch;
        if (inside && inside.commands) inside.commands.push([command, value || 0]);
        else if (frame) waiting.push([command, value || 0]);
    }

    // Sound may start only at the player's touch: each one wakes it here and in the frame.
    function wake() {
        // A sound the browser refuses never keeps a control from working.
        try {
            TriquelPage.startAudio();
            const inside = frame && frame.contentWindow && frame.contentWindow.TriquelPage;
            if (inside) inside.startAudio();
        } catch (e) {
            console.warn("sound:", e);
        }
    }

    const clock = (micros) => {
        const s = Math.floor(micros / 1e6);
        return Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
    };

    function start(bytes, title) {
        leave();
        waiting = [];
        TriquelPage.audioQuiet();
        api.bytes = bytes;
        document.body.classList.add("watching");
        bar.querySelector("#replay-title").textContent = title || "";
        bar.hidden = false;
        frame = document.createElement("iframe");
        frame.id = "replay-frame";
        frame.title = "Repetición";
        frame.src = "./?ver";
        frame.addEventListener("load", wake);
        screen.appendChild(frame);
        ++log.watched;
        state(0, 0, 1, false);
        pauseButton.focus();
        window.dispatchEvent(new Event("resize"));
    }

    function leave() {
        if (!frame) return;
        frame.remove();
        frame = null;
        api.bytes = null;
        bar.hidden = true;
        document.body.classList.remove("watching");
        window.dispatchEvent(new Event("resize"));
        TriquelPage.startAudio();  // the frame may have left the sound resting
        window.focus();
        canvas.focus();
    }

    function state(at, length, speed, paused) {
        Object.assign(log, { at, length, speed, paused });
        if (!seeking) {
            seek.max = String(Math.max(1, length));
            seek.value = String(at);
        }
        time.textContent = clock(at) + " / " + clock(length);
        const label = paused ? "Seguir" : "Pausa";
        if (pauseLabel.data !== label) pauseLabel.data = label;
        for (const b of bar.querySelectorAll("[data-speed]"))
            b.setAttribute("aria-pressed", String(Number(b.dataset.speed) === speed));
    }

    const actions = {
        pause: () => send(Command.Pause),
        step: () => send(Command.Step),
        back: () => send(Command.Jump, -10e6),
        on: () => send(Command.Jump, 10e6),
        leave,
    };
    bar.addEventListener("click", (e) => {
        const b = e.target.closest("button");
        if (!b) return;
        wake();
        if (b.dataset.speed !== undefined) send(Command.Speed, Number(b.dataset.speed));
        else actions[b.dataset.do]();
    });
    seek.addEventListener("input", () => { seeking = true; });
    seek.addEventListener("change", () => {
        seeking = false;
        send(Command.Seek, Number(seek.value));
    });

    // The viewer's keys, while a replay plays; true when the key was one of them.
    function key(e) {
        if (!frame) return false;
        const on = e.target.closest ? e.target : document.body;
        // A focused control keeps its own keys: Space and Enter press a button, arrows move the bar.
        if (on.closest("button") && (e.key === " " || e.key === "Enter")) return false;
        if (on.closest("input[type=range]") && e.key.startsWith("Arrow")) return false;
        wake();
        if (e.key === " ") send(Command.Pause);
        else if (["1", "2", "4", "8", "0"].includes(e.key)) send(Command.Speed, Number(e.key));
        else if (e.key === "." || e.key === "f") send(Command.Step);
        else if (e.key === "ArrowLeft") send(Command.Jump, -10e6);
        else if (e.key === "ArrowRight") send(Command.Jump, 10e6);
        else if (e.key === "Home") send(Command.Seek, 0);
        else if (e.key === "End") send(Command.Seek, log.length);
        else if (e.key === "Escape") leave();
        else return false;
        e.preventDefault();
        return true;
    }
    // Nothing pressed while watching reaches the player's game.
    document.addEventListener("keydown", (e) => {
        if (!frame) return;
        if (/^F\d+$/.test(e.key)) return;  // the page's and the browser's own keys
        if (!key(e) && !(e.target.closest && e.target.closest("button, input"))) e.preventDefault();
        e.stopImmediatePropagation();
    }, { capture: true });

    const api = {
        watched: false,
        bytes: null,
        log,
        start,
        leave,
        key,
        state,
        active: () => frame !== null,
        takeWaiting() {
            const taken = waiting;
            waiting = [];
            return taken;
        },
        ended(result, agrees) {
            Object.assign(log, { result, agrees });
            ++log.ended;
            // What the play computed, said when the file claims otherwise, and shown in the list.
            const gave = result.replace(/^resultado: /, "");
            TriquelReplays.played(api.bytes, gave, agrees);
            if (!agrees) TriquelReplays.say("La partida da " + gave + "; el archivo dice otra cosa.");
        },
        refused(why) {
            leave();
            TriquelReplays.say(why);
        },
        // One sound for the page and its frame: started by the player's touch here.
        audio() {
            TriquelPage.startAudio();
            return TriquelPage.audioContext();
        },
        paused: () => frame !== null || TriquelComforts.paused(),
    };
    return api;
})();
