"use strict";
// The page's half of the browser host: the canvas, the keyboard and mouse
// queue, the speaker through Web Audio and the end of the program.
// hosts/web/web_host.cpp calls in through TriquelPage.
var TriquelPage = (function () {
    const canvas = document.getElementById("canvas");
    const screen = document.getElementById("screen");
    const status = document.getElementById("status");
    const restart = document.getElementById("restart");
    const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
    const events = [];
    // Whatever the page queues ends the frame loop's wait (frame_wake.js).
    events.push = function (...items) {
        const length = Array.prototype.push.apply(this, items);
        TriquelWake.wake();
        return length;
    };
    // What the measurements read; a test that asks (the page's address with ?log) also
    // gets the speaker's changes, the sound played, the lines printed and a count of
    // the canvas updates.
    const logging = new URLSearchParams(location.search).has("log");
    const log = { firstPictureAt: 0, emulatedMicros: 0, keysWaiting: 0, ended: null, pausedTurns: 0, padPresses: 0 };
    if (logging) Object.assign(log, { speaker: [], scheduled: [], printed: [], errors: [], presents: 0, presentedAt: null });
    // The picture's exact pixels: the canvas, unseen, is brought up to date only when it is
    // read. Each update of a canvas is a frame the browser composites, and the view the
    // player sees already takes one each time the picture changes.
    let image = null;
    let stale = null;  // [left, top, right, bottom] of what the canvas lacks, or null
    function exactCanvas() {
        if (stale) {
            context.putImageData(image, 0, 0, stale[0], stale[1], stale[2] - stale[0], stale[3] - stale[1]);
            stale = null;
        }
        return canvas;
    }
    let audio = null;
    let audioNext = 0;
    let resting = false;  // suspended by audioQuiet, to be resumed by the next tone

    // The largest 4:3 box the page (or the full screen) has room for, or whole multiples.
    const fit = () => TriquelComforts.fit(screen);
    window.addEventListener("resize", fit);
    document.addEventListener("fullscreenchange", fit);
    // The room changes without a resize too: the header's status or a message above the picture.
    if (window.ResizeObserver) new ResizeObserver(fit).observe(screen);
    fit();

    // Browsers let a page sound only after the player's first key or click.
    function startAudio() {
        if (!audio) {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) return;
            // A replay's frame sounds through the page's own (replay_watch.js).
            audio = (TriquelWatch.watched && TriquelWatch.audio()) || new Context({ latencyHint: "interactive" });
        }
        if (audio.state === "suspended") audio.resume();
    }

    function position(e) {
        const r = canvas.getBoundingClientRect();
        const x = Math.floor((e.clientX - r.left) * 640 / r.width);
        const y = Math.floor((e.clientY - r.top) * 480 / r.height);
        return [Math.min(639, Math.max(0, x)), Math.min(479, Math.max(0, y))];
    }
    const { event: PageEvent, button: Button } = TriquelCodes;
    const buttonBit = (button) => (button === 0 ? Button.Left : button === 2 ? Button.Right : 0);

    function pressKey(key, ctrl, alt, repeat) {
        startAudio();
        events.push({ type: PageEvent.KeyDown, data: [ctrl, alt, repeat, 0], text: key });
    }
    // Keys reach the game wherever the focus is, but for the page's own
    // controls; the function keys, which the program never reads, stay the browser's.
    document.addEventListener("keydown", (e) => {
        // Tab moves through the page's controls and back to the picture; no screen reads it.
        if (e.key === "Tab" && !e.ctrlKey && !e.altKey) {
            document.body.classList.add("tabbing");
            return;
        }
        if (e.target.closest && e.target.closest("button, input")) return;
        if (/^F([1-7]|11)$/.test(e.key)) return;  // the browser's own (F5 reloads, F11 full screen)
        e.preventDefault();  // the browser's own shortcuts stay out of the game
        pressKey(e.key, e.ctrlKey, e.altKey, e.repeat);
    });
    // The buttons pressed on the picture, and where the pointer last was on it: a release
    // outside it is taken there, and a button pressed elsewhere is none of the game's.
    let buttonsHeld = 0;
    let lastPosition = [320, 240];
    canvas.addEventListener("mousemove", (e) => {
        const last = events[events.length - 1];
        const [x, y] = lastPosition = position(e);
        if (last && last.type === PageEvent.MouseMove) last.data = [x, y, 0, 0];
        else events.push({ type: PageEvent.MouseMove, data: [x, y, 0, 0] });
    });
    canvas.addEventListener("mousedown", (e) => {
        e.preventDefault();
        canvas.focus();
        startAudio();
        const bit = buttonBit(e.button);
        if (!bit) return;
        buttonsHeld |= bit;
        events.push({ type: PageEvent.MouseButton, data: [...(lastPosition = position(e)), bit, 1] });
    });
    // A release anywhere counts: the button went up even outside the canvas.
    window.addEventListener("mouseup", (e) => {
        const bit = buttonBit(e.button);
        if (!(buttonsHeld & bit)) return;
        buttonsHeld &= ~bit;
        if (e.target === canvas) lastPosition = position(e);
        events.push({ type: PageEvent.MouseButton, data: [...lastPosition, bit, 0] });
    });
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    window.addEventListener("pointerdown", () => document.body.classList.remove("tabbing"), { capture: true, passive: true });

    // The first controller in the standard mapping, read every animation frame while it
    // is there, whatever the program is doing, and at each of the program's frames and
    // waits (checkPad), since a busy browser holds its animation frames back for a tenth
    // of a second and more: each change is queued with the keys and clicks, so that a
    // press and its release that both come between two of the program's reads reach
    // it, in order (PadState: the buttons held as bits, the left stick in thousandths,
    // and 1 when no controller is there).
    let padShown = { pressed: 0, x: 0, y: 0, none: 1 };
    function readPad() {
        const pads = navigator.getGamepads ? navigator.getGamepads() : [];
        for (const pad of pads) {
            if (!pad || !pad.connected || pad.mapping !== "standard") continue;
            let pressed = 0;
            pad.buttons.forEach((b, i) => { if (i < 31 && b.pressed) pressed |= 1 << i; });
            const axis = (v) => Math.round(Math.max(-1, Math.min(1, v || 0)) * 1000);
            return { pressed, x: axis(pad.axes[0]), y: axis(pad.axes[1]), none: 0 };
        }
        return { pressed: 0, x: 0, y: 0, none: 1 };
    }
    // Queues a change; true when there was one.
    function takePad() {
        const now = readPad();
        if (now.pressed === padShown.pressed && now.x === padShown.x && now.y === padShown.y && now.none === padShown.none) return false;
        const last = events[events.length - 1];
        const event = { type: PageEvent.PadState, data: [now.pressed, now.x, now.y, now.none] };
        // Only the stick moved since the last change queued: that one is brought up to date.
        if (last && last.type === PageEvent.PadState && last.data[0] === now.pressed && last.data[3] === now.none) last.data = event.data;
        else events.push(event);
        padShown = now;
        return true;
    }
    // Every animation frame only while a controller is there: without one, the program's
    // own frames look for one (checkPad), and the page asks for no frames of its own.
    let watching = false;
    function watchPad() {
        takePad();
        watching = !padShown.none;
        if (watching) requestAnimationFrame(watchPad);
    }
    // True when it queued a change.
    function checkPad() {
        const changed = takePad();
        if (!watching && !padShown.none) {
            watching = true;
            requestAnimationFrame(watchPad);
        }
        return changed;
    }

    function toggleFullScreen() {
        TriquelFullScreen.toggle();
        canvas.focus();
    }
    document.getElementById("full-screen").addEventListener("click", toggleFullScreen);
    restart.addEventListener("click", () => location.reload());

    window.Module = {
        print: (text) => { if (logging && log.printed.length < 1000) log.printed.push(text); console.log(text); },
        printErr: (text) => { if (logging && log.errors.length < 1000) log.errors.push(text); console.warn(text); },
        onRuntimeInitialized: () => {
            status.textContent = "";
            canvas.focus();
            window.dispatchEvent(new Event("triquel-running"));
        },
        onAbort: () => {
            if (vectorsMissing) return;  // said already, and no reload would mend it
            status.textContent = "El programa se ha detenido por un error.";
            restart.hidden = false;
        },
    };
    // The program is built with WebAssembly's vector instructions (the speaker's steps are
    // laid with them): a browser without them cannot start it, and is told so at once.
    const vectorsMissing = typeof WebAssembly !== "object" || !WebAssembly.validate(new Uint8Array([
        0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]));
    if (vectorsMissing) {
        status.textContent = "Navegador antiguo";
        const notice = document.createElement("p");
        notice.className = "notice";
        notice.textContent = "Este navegador no puede ejecutar TRIQUEL: hace falta una versión más reciente.";
        document.getElementById("screen").append(notice);
    }

    return {
        events,
        log,
        // For touch.js and keys_on_screen.js: a key as the keyboard gives it,
        // the picture's pixel under a pointer event, the sound's start.
        pressKey,
        position,
        startAudio,
        audioContext: () => audio,
        // pixels: the whole picture as RGBA, of which the rectangle of rows first to
        // first + count - 1 and columns left to left + span - 1 changed.
        present(pixels, width, height, first, count, left, span) {
            const resized = !image || image.width !== width || image.height !== height;
            if (resized) {
                canvas.width = width;
                canvas.height = height;
                image = context.createImageData(width, height);
                stale = null;
                first = 0;
                count = height;
                left = 0;
                span = width;
            }
            const from = first * width * 4, to = (first + count) * width * 4;
            image.data.set(pixels.subarray(from, to), from);
            stale = stale ? [Math.min(stale[0], left), Math.min(stale[1], first), Math.max(stale[2], left + span),
                             Math.max(stale[3], first + count)] : [left, first, left + span, first + count];
            if (resized) fit();
            if (logging) {
                ++log.presents;
                // A test that sets presentedAt to a list gets the emulated moment of each update.
                if (log.presentedAt) log.presentedAt.push(log.emulatedMicros);
            }
        },
        // The canvas of exact pixels, up to date: for the view drawn afresh, the loupe,
        // the screenshot and the tests.
        exactCanvas,
        firstPicture() { log.firstPictureAt = performance.now(); },
        // 0 before the player's first key or click, -1 while the sound starts (or, when
        // there is sound to play, starts again after a quiet spell).
        audioRate(wanted) {
            if (!audio) return 0;
            if (audio.state === "running") return audio.sampleRate;
            if (wanted && resting && audio.state === "suspended") {
                resting = false;
                audio.resume().catch(() => {});
            }
            return -1;
        },
        // The speaker is quiet and nothing more is coming for now: the audio rests
        // (its rendering costs the browser a few per cent of a core) until the next tone.
        audioQuiet() {
            if (!audio || audio.state !== "running") return;
            resting = true;
            audio.suspend().catch(() => {});
        },
        audioAhead() { return audio ? Math.max(0, audioNext - audio.currentTime) : 0; },
        // The wave from emulated moment fromMicros on, straight after the last piece.
        audioPlay(samples, fromMicros) {
            const buffer = audio.createBuffer(1, samples.length, audio.sampleRate);
            buffer.copyToChannel(samples, 0);
            const source = audio.createBufferSource();
            source.buffer = buffer;
            source.connect(TriquelComforts.output(audio));
            // Just started, or the queue ran dry: begin a little ahead of the output.
            if (audioNext < audio.currentTime + 0.01) audioNext = audio.currentTime + 0.05;
            source.start(audioNext);
            if (logging) log.sampleRate = audio.sampleRate;
            if (logging && log.scheduled.length < 300) log.scheduled.push({ fromMicros, when: audioNext, samples: Array.from(samples) });
            audioNext += samples.length / audio.sampleRate;
        },
        speakerChanged(atMicros, hz) { if (logging && log.speaker.length < 2000) log.speaker.push({ atMicros, hz }); },
        toggleFullScreen,
        checkPad,
        // A host key (TriquelCodes.effect): full screen here, the others the page's comforts.
        effect(n) { if (n === TriquelCodes.effect.ToggleFullScreen) toggleFullScreen(); else TriquelComforts.effect(n); },
        // True while the page is left and the game waits (the player's setting), or a replay plays.
        paused() {
            const paused = TriquelWatch.paused();
            if (paused) ++log.pausedTurns;
            return paused;
        },
        // A controller pulled out in play: the game waits for a key or a button.
        padPaused(paused) {
            log.padPaused = !!paused;
            if (paused) status.textContent = "En pausa: el mando se ha desconectado (pulsa una tecla o un botón)";
            else if (status.textContent.startsWith("En pausa: el mando")) status.textContent = "";
        },
        picker(text) {
            const picker = document.getElementById("picker");
            picker.textContent = text ? "Mando: " + text : "";
            picker.title = picker.textContent;
            picker.hidden = !text;
            log.picker = text;
            fit();
        },
        programEnded(code) {
            log.ended = code;
            status.textContent = "El programa ha terminado.";
            // Nothing reads the keys on screen any more.
            for (const group of document.querySelectorAll(".keys")) group.replaceChildren();
            restart.hidden = false;
            restart.focus();
        },
    };
})();
