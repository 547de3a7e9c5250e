"use strict";
// The kept replays checked up front, as the window's list checks them: the page
// opens itself in a hidden frame with "?comprobar" in its address, whose program
// (web_check.cpp) plays the replays handed to it one at a time, unseen, in turns
// that leave the page its frames, and tells what each play computed. Each answer
// is kept by the SHA-256 of the replay's bytes, so a replay is played once a
// visit. The frame keeps nothing (storage.js): the installed set alone. It starts
// only when there is a replay to check, rests while a replay is watched or the
// page is hidden, and goes once it has nothing left to do.
var TriquelCheck = (function () {
    const inside = new URLSearchParams(location.search).has("comprobar") && window.parent !== window;

    if (inside) {
        const outer = window.parent.TriquelCheck;
        // Nothing here takes the focus from the page around, whose game would count that
        // as the player leaving the page (and, the frame gone, never see the player back).
        HTMLElement.prototype.focus = function () {};
        return {
            inside: true,
            // The next replay, written to path (a copy in this frame's memory).
            async next(path) {
                const bytes = await outer.next(window);
                FS.writeFile(path, new Uint8Array(bytes));
            },
            // The page's turn, then back once it is neither hidden nor showing a replay.
            async turn() {
                await TriquelWake.turn();
                if (outer.resting()) await outer.awake();
            },
            done(result, agrees, error) { outer.done(window, result, agrees, error); },
        };
    }

    const known = new Map();  // key -> { result, agrees } or { error }
    const queue = [];  // { key, bytes }, the next first
    const listeners = [];
    const log = { frames: 0, checked: 0 };
    let frame = null;
    let current = null;  // the job the frame is playing
    let handOut = null;  // the frame waiting for its next job: resolves with its bytes
    let emptySince = 0;

    const resting = () => document.hidden || (window.TriquelWatch && TriquelWatch.active());
    const awake = () => new Promise((resolve) => {
        const look = () => (resting() ? setTimeout(look, 200) : resolve());
        look();
    });

    // The key a replay's answer is kept under: its SHA-256 where the browser gives one
    // (a secure context), else the bytes themselves.
    async function keyOf(bytes) {
        if (window.crypto && crypto.subtle) {
            const sum = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
            return Array.from(sum, (b) => b.toString(16).padStart(2, "0")).join("");
        }
        let text = "";
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        return "bytes:" + text;
    }

    function open() {
        if (frame || !queue.length) return;
        frame = document.createElement("iframe");
        frame.id = "replay-check";
        frame.hidden = true;
        frame.setAttribute("aria-hidden", "true");
        frame.tabIndex = -1;
        frame.src = "./?comprobar";
        document.body.appendChild(frame);
        ++log.frames;
    }

    function close() {
        if (!frame) return;
        frame.remove();
        frame = null;
        current = handOut = null;
    }

    function feed() {
        if (!handOut || !queue.length) return;
        current = queue.shift();
        const give = handOut;
        handOut = null;
        give(current.bytes);
    }

    const mine = (w) => frame !== null && frame.contentWindow === w;

    return {
        inside: false,
        log,
        keyOf,
        // What a check of the replay under key gave, if it was made.
        known: (key) => known.get(key),
        // What its play gave, learnt otherwise (watched to its end): no check is made.
        learn(key, answer) {
            const at = queue.findIndex((job) => job.key === key);
            if (at >= 0) queue.splice(at, 1);
            known.set(key, answer);
            for (const callback of listeners) callback(key, answer);
        },
        // The replay's bytes (copied) to check, first when soon; nothing if it is known or due.
        ask(key, bytes, soon) {
            if (known.has(key) || (current && current.key === key)) return;
            const at = queue.findIndex((job) => job.key === key);
            const job = at >= 0 ? queue.splice(at, 1)[0] : { key, bytes: new Uint8Array(bytes) };
            if (soon) queue.unshift(job);
            else queue.push(job);
            open();
            feed();
        },
        // Calls back (key, answer) as each check ends.
        listen(callback) { listeners.push(callback); },
        // True while checks are due or under way.
        busy: () => current !== null || queue.length > 0,

        // The frame's side.
        resting,
        awake,
        next(w) {
            if (!mine(w)) return new Promise(() => {});
            return new Promise((resolve) => {
                handOut = resolve;
                feed();
            });
        },
        done(w, result, agrees, error) {
            if (!mine(w) || !current) return;
            const answer = error ? { error } : { result: result.replace(/^resultado: /, ""), agrees };
            const key = current.key;
            known.set(key, answer);
            current = null;
            ++log.checked;
            for (const callback of listeners) callback(key, answer);
            // Nothing left: the frame goes (removed outside its own call).
            if (!queue.length) {
                emptySince = performance.now();
                const since = emptySince;
                setTimeout(() => { if (!queue.length && !current && since === emptySince) close(); });
            }
        },
    };
})();
