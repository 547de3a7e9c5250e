"use strict";
// What the page adds to the game itself, with the player's choices kept in the
// browser's storage: sharp pixels at every size (or whole multiples only), a
// pause while the page is hidden or another window has the focus, the colours (1994's,
// or those for a kind of colour blindness), the speaker the sound comes through, the sound's volume (F8 to F10) and the screenshot (F12 or the
// "Captura" button).
// page.js calls in through TriquelComforts.
var TriquelComforts = (function () {
    const store = {
        get(name, fallback) { try { return localStorage.getItem("triquel." + name) ?? fallback; } catch (e) { return fallback; } },
        set(name, value) { try { localStorage.setItem("triquel." + name, String(value)); } catch (e) { /* private mode */ } },
    };
    const Loudest = 10, Usual = 8;
    const Speakers = ["cone", "raw", "piezo"];  // the program's speaker models, in its order
    const Colours = ["1994", "protanopia", "deuteranopia", "tritanopia"];  // palettes::Vision's order
    const settings = {
        pause: store.get("pause", "1") === "1",
        whole: store.get("scaling", "sharp") === "whole",
        volume: Math.min(Loudest, Math.max(0, parseInt(store.get("volume", String(Usual)), 10) || 0)),
        muted: store.get("muted", "0") === "1",
        speaker: Math.max(0, Speakers.indexOf(store.get("speaker", "cone"))),
        colours: Math.max(0, Colours.indexOf(store.get("colours", "1994"))),
    };
    const canvas = document.getElementById("canvas");
    const view = document.getElementById("view");
    const viewContext = view.getContext("2d", { alpha: false, desynchronized: true });
    const status = document.getElementById("status");
    let away = false;       // another window has the focus
    let audio = null, gain = null;
    let noteTimer = 0;

    function note(text) {
        status.textContent = text;
        clearTimeout(noteTimer);
        noteTimer = setTimeout(() => { if (status.textContent === text) status.textContent = paused() ? "En pausa" : ""; }, 3000);
    }

    // The picture as the player sees it: the canvas keeps the screen's exact pixels (and
    // the input); the view, at the box's own size in device pixels so that the browser need
    // not scale it again, gets the picture the program scaled for it (the same scaling as the
    // window's). With whole multiples only, the box is one of them.
    let viewImage = null;
    // The canvas of exact pixels up to date (page.js, loaded after this, keeps it).
    const exact = () => (window.TriquelPage ? TriquelPage.exactCanvas() : canvas);

    function fit(screen) {
        const ratio = window.devicePixelRatio || 1;
        const roomWidth = screen.clientWidth * ratio, roomHeight = screen.clientHeight * ratio;
        let width = Math.max(1, Math.floor(Math.min(roomWidth, roomHeight * 4 / 3)));
        const multiple = Math.floor(Math.min(roomWidth / 640, roomHeight / 480));
        if (settings.whole && multiple >= 1) width = 640 * multiple;
        const height = Math.max(1, Math.floor(width * 3 / 4));
        // Centred on whole device pixels, so that the browser shows the view's pixels as they are.
        const box = screen.getBoundingClientRect();
        const left = Math.round(box.left * ratio + (roomWidth - width) / 2) / ratio - box.left;
        const top = Math.round(box.top * ratio + (roomHeight - height) / 2) / ratio - box.top;
        for (const element of [canvas, view]) {
            Object.assign(element.style, { width: width / ratio + "px", height: height / ratio + "px",
                                           left: left + "px", top: top + "px", transform: "none" });
        }
        if (view.width !== width || view.height !== height) {
            view.width = width;
            view.height = height;
            // Until the program's next frame (or for good, once it has ended): the canvas as it is.
            viewContext.imageSmoothingEnabled = false;
            viewContext.drawImage(exact(), 0, 0, width, height);
        }
    }

    // pixels: the whole view as RGBA, of which the rectangles (x, y, width, height) changed.
    function showView(pixels, width, height, rects) {
        if (width !== view.width || height !== view.height) return;  // a resize on its way
        if (!viewImage || viewImage.width !== width || viewImage.height !== height)
            viewImage = viewContext.createImageData(width, height);
        for (let i = 0; i < rects.length; i += 4) {
            const y = rects[i + 1], rows = rects[i + 3];
            const from = y * width * 4, to = (y + rows) * width * 4;
            viewImage.data.set(pixels.subarray(from, to), from);
            viewContext.putImageData(viewImage, 0, 0, rects[i], y, rects[i + 2], rows);
        }
    }

    // Where the page's sound goes: through the volume to the speakers.
    function output(context) {
        if (audio !== context) {
            audio = context;
            gain = context.createGain();
            gain.connect(context.destination);
            setVolume();
        }
        return gain;
    }

    function setVolume() {
        const share = settings.muted ? 0 : settings.volume / Usual;
        if (gain) gain.gain.value = share * share;
    }

    function volume(change) {
        if (change === 0) settings.muted = !settings.muted;
        else {
            settings.volume = Math.min(Loudest, Math.max(0, settings.volume + change));
            settings.muted = false;
        }
        store.set("volume", settings.volume);
        store.set("muted", settings.muted ? 1 : 0);
        setVolume();
        note(settings.muted || settings.volume === 0 ? "Sin sonido" : "Volumen " + settings.volume + " de " + Loudest);
    }

    function stamp(date) {
        const two = (n) => String(n).padStart(2, "0");
        return date.getFullYear() + "-" + two(date.getMonth() + 1) + "-" + two(date.getDate()) + "-" +
            two(date.getHours()) + "-" + two(date.getMinutes()) + "-" + two(date.getSeconds());
    }

    // The screen's exact pixels as a PNG download.
    function screenshot() {
        const name = "TRIQUEL-" + stamp(new Date()) + ".png";
        exact().toBlob((blob) => {
            if (!blob) return;
            const link = document.createElement("a");
            link.href = URL.createObjectURL(blob);
            link.download = name;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(link.href), 10000);
            TriquelComforts.lastScreenshot = { name, blob };
        }, "image/png");
    }

    function paused() { return settings.pause && (document.hidden || away); }
    let wasPaused = false;
    function leftOrBack() {
        const now = paused();
        if (now === wasPaused) return;
        wasPaused = now;
        status.textContent = now ? "En pausa" : "";
        if (audio) {
            if (now) audio.suspend().catch(() => {});
            else audio.resume().catch(() => {});
        }
    }
    document.addEventListener("visibilitychange", leftOrBack);
    window.addEventListener("blur", () => { away = true; leftOrBack(); });
    window.addEventListener("focus", () => { away = false; leftOrBack(); });

    function setting(id, value, apply) {
        const box = document.getElementById(id);
        box.checked = value;
        box.addEventListener("change", () => {
            apply(box.checked);
            canvas.focus();
        });
    }
    setting("pause-setting", settings.pause, (on) => { settings.pause = on; store.set("pause", on ? 1 : 0); leftOrBack(); });
    setting("whole-setting", settings.whole, (on) => {
        settings.whole = on;
        store.set("scaling", on ? "whole" : "sharp");
        fit(document.getElementById("screen"));
    });
    const speaker = document.getElementById("speaker-setting");
    speaker.value = Speakers[settings.speaker];
    speaker.addEventListener("change", () => {
        settings.speaker = Math.max(0, Speakers.indexOf(speaker.value));
        store.set("speaker", Speakers[settings.speaker]);
        canvas.focus();
    });
    const colours = document.getElementById("colours-setting");
    colours.value = Colours[settings.colours];
    colours.addEventListener("change", () => {
        settings.colours = Math.max(0, Colours.indexOf(colours.value));
        store.set("colours", Colours[settings.colours]);
        canvas.focus();
    });
    document.getElementById("screenshot").addEventListener("click", () => { screenshot(); canvas.focus(); });

    return {
        settings,
        fit,
        showView,
        viewSize: () => [view.width, view.height, settings.whole ? 1 : 0],
        output,
        paused,
        lastScreenshot: null,  // for the tests: the name and the picture last offered
        gain: () => (gain ? gain.gain.value : null),
        // A host key (TriquelCodes.effect): the sound's and the screenshot's.
        effect(n) {
            const Effect = TriquelCodes.effect;
            if (n === Effect.Mute) volume(0);
            else if (n === Effect.VolumeDown) volume(-1);
            else if (n === Effect.VolumeUp) volume(1);
            else if (n === Effect.Screenshot) screenshot();
        },
    };
})();
