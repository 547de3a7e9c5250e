"use strict";
// The page's side of a record server: which server (the player's setting; a page
// served by a record server uses it unless told otherwise), the player's handle
// and secret, and every request, each asynchronous with a timeout, a bound on
// the answer's size and no redirect followed. A ranked game's replay waits in the
// replays kept, marked pending here, until the server has it: a submission whose
// answer was lost is sent again, and the server's "challenge_used" says it had
// arrived, so none is lost and none counted twice.
// Nothing here sends anything until the player asks for the shared board.
var TriquelRecords = (function () {
    if (TriquelWatch.watched) return null;
    const store = {
        get(name) { try { return localStorage.getItem("triquel.records." + name); } catch (e) { return null; } },
        set(name, value) {
            try {
                if (value === null) localStorage.removeItem("triquel.records." + name);
                else localStorage.setItem("triquel.records." + name, String(value));
            } catch (e) { /* private mode: for this visit only */ }
        },
    };
    const JsonBytes = 1 << 20;      // no answer of the API is near this
    const Seconds = 1000;
    const log = { requests: 0, sent: 0, verdicts: [], notes: [] };

    class RecordsError extends Error {
        // kind: "network" (unreached, timed out), "busy" (503, retry after seconds),
        // "refused" (the server said no: its code), "junk" (an answer that does not read).
        constructor(message, kind, extra) {
            super(message);
            Object.assign(this, { kind }, extra);
        }
    }

    // The server's address: "auto" until the player chooses (the page's own when it is
    // a record server), "none" when told not to use any, else the address given.
    function choice() { return store.get("server") || "auto"; }
    function normalised(address) {
        let url;
        try {
            url = new URL(address.trim(), location.href);
        } catch (e) {
            return null;
        }
        if (url.protocol !== "https:" && url.protocol !== "http:") return null;
        if (url.username || url.password) return null;  // credentials never go in an address
        return url.origin + url.pathname.replace(/\/+$/, "");
    }
    const ownOrigin = () => (location.protocol.startsWith("http") ? location.origin : null);
    let ownIsServer = null;  // asked once per visit, when the player opens the board
    let asking = null;       // that question, while it is on its way

    // The server in use, or null; asks the page's own origin only when auto.
    async function server() {
        const chosen = choice();
        if (chosen === "none") return null;
        if (chosen !== "auto") return chosen;
        const own = ownOrigin();
        if (!own) return null;
        if (ownIsServer === null) {
            asking = asking || request(own, "GET", "/api/health", { timeout: 5 * Seconds }).then(
                (health) => { ownIsServer = !!(health && health.ok === true); },
                (e) => { ownIsServer = e.kind === "network" ? null : false; })  // unreached: asked again later
                .finally(() => { asking = null; });
            await asking;
        }
        return ownIsServer ? own : null;
    }

    function setServer(value) {
        if (value === "auto" || value === "none") {
            store.set("server", value === "auto" ? null : "none");
            return true;
        }
        const address = normalised(value);
        if (!address) return false;
        store.set("server", address);
        return true;
    }

    const HandlePattern = /^[A-Za-z0-9_.-]{3,20}$/;
    function handle() { return store.get("handle") || ""; }
    function setHandle(name) {
        if (!HandlePattern.test(name)) return false;
        if (name.toLowerCase() !== handle().toLowerCase()) store.set("registered", null);
        store.set("handle", name);
        return true;
    }
    // Made once, from the browser's strong random numbers: 256 bits in hex.
    function secret() {
        let s = store.get("secret");
        if (!s || !/^[0-9a-f]{64}$/.test(s)) {
            const bytes = new Uint8Array(32);
            crypto.getRandomValues(bytes);
            s = Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
            store.set("secret", s);
            store.set("registered", null);
        }
        return s;
    }

    // The answer's body, read up to limit bytes; larger is refused without reading on.
    async function bodyOf(reply, limit, controller) {
        const declared = Number(reply.headers.get("Content-Length"));
        const tooLarge = () => new RecordsError("El servidor ha mandado una respuesta demasiado grande.", "junk");
        if (declared > limit) {
            controller.abort();
            throw tooLarge();
        }
        if (!reply.body || !reply.body.getReader) {
            const whole = new Uint8Array(await reply.arrayBuffer());
            if (whole.length > limit) throw tooLarge();
            return whole;
        }
        const reader = reply.body.getReader();
        const parts = [];
        let length = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            length += value.length;
            if (length > limit) {
                controller.abort();
                throw tooLarge();
            }
            parts.push(value);
        }
        const bytes = new Uint8Array(length);
        let at = 0;
        for (const part of parts) {
            bytes.set(part, at);
            at += part.length;
        }
        return bytes;
    }

    // One request; resolves to the answer's JSON (or its bytes, with binary), rejects
    // with a RecordsError whose message is for the player.
    async function request(base, method, path, { body, auth, binary, limit, timeout } = {}) {
        const controller = new AbortController();
        const timer = setTimeout(() => controller.abort(), timeout || 15 * Seconds);
        const headers = {};
        if (auth) Object.assign(headers, { "X-Triquel-Handle": auth === true ? handle() : auth, "X-Triquel-Secret": secret() });
        if (body instanceof Uint8Array) headers["Content-Type"] = "application/octet-stream";
        else if (body !== undefined) headers["Content-Type"] = "application/json";
        ++log.requests;
        try {
            let reply;
            try {
                reply = await fetch(base + path, {
                    method, headers, signal: controller.signal, redirect: "manual", cache: "no-store",
                    credentials: "omit", referrerPolicy: "no-referrer",
                    body: body instanceof Uint8Array || body === undefined ? body : JSON.stringify(body),
                });
            } catch (e) {
                throw new RecordsError(controller.signal.aborted ? "El servidor de récords no ha respondido a tiempo."
                    : "No se puede llegar al servidor de récords.", "network");
            }
            if (reply.type === "opaqueredirect" || (reply.status >= 300 && reply.status < 400))
                throw new RecordsError("El servidor de récords ha respondido con una redirección, que no se sigue.", "junk");
            let bytes;
            try {
                bytes = await bodyOf(reply, limit || JsonBytes, controller);
            } catch (e) {
                if (e instanceof RecordsError) throw e;
                throw new RecordsError(controller.signal.aborted ? "El servidor de récords no ha respondido a tiempo."
                    : "La respuesta del servidor de récords se ha cortado.", "network");
            }
            if (reply.ok && binary) return bytes;
            let answer = null;
            try {
                answer = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(bytes));
            } catch (e) { /* junk: said below */ }
            if (reply.status === 503 || reply.status === 429) {
                const after = Math.min(3600, Math.max(1, parseInt(reply.headers.get("Retry-After"), 10) || 30));
                throw new RecordsError(reply.status === 503 ? "El servidor de récords está ocupado; se volverá a intentar."
                    : "Demasiadas peticiones seguidas al servidor de récords; se volverá a intentar.", "busy", { after });
            }
            if (!reply.ok) {
                const said = answer && typeof answer.error === "string" && answer.error.length <= 300 ? answer.error : null;
                const code = answer && typeof answer.code === "string" ? answer.code : "";
                throw new RecordsError(said || "El servidor de récords ha respondido con un error (" + reply.status + ").",
                    "refused", { status: reply.status, code });
            }
            if (answer === null || typeof answer !== "object")
                throw new RecordsError("El servidor de récords ha dado una respuesta que no se entiende.", "junk");
            return answer;
        } finally {
            clearTimeout(timer);
        }
    }

    const junk = () => new RecordsError("El servidor de récords ha dado una respuesta que no se entiende.", "junk");
    const text = (v, max) => typeof v === "string" && v.length <= (max || 200);

    // The handle registered with its secret on base, once.
    async function registered(base) {
        if (store.get("registered") === base) return;
        await request(base, "POST", "/api/players", { body: { handle: handle(), secret: secret() } });
        store.set("registered", base);
    }

    // A challenge for category (daily or not): { id, category, start (bytes) }.
    async function challenge(base, category, daily) {
        await registered(base);
        const ask = () => request(base, "POST", "/api/challenges", { body: { category, daily }, auth: true });
        let c;
        try {
            c = await ask();
        } catch (e) {
            // A server that no longer knows the handle (its database started afresh): registered again.
            if (!(e.kind === "refused" && e.code === "unauthorized")) throw e;
            store.set("registered", null);
            await registered(base);
            c = await ask();
        }
        if (!text(c.id, 100) || !/^[\w-]+$/.test(c.id) || c.category !== category || !text(c.start, 1 << 20)) throw junk();
        let start;
        try {
            start = Uint8Array.from(atob(c.start), (ch) => ch.charCodeAt(0));
        } catch (e) {
            throw junk();
        }
        return { id: c.id, category, daily: !!daily, start };
    }

    async function board(base, category, period) {
        const b = await request(base, "GET", "/api/boards/" + encodeURIComponent(category) + "?period=" + period + "&limit=100");
        if (!Array.isArray(b.entries)) throw junk();
        const entries = b.entries.filter((e) => e && typeof e === "object" && Number.isInteger(e.place) &&
            text(e.handle, 40) && text(e.name, 100) && text(e.summary) && text(e.played_at, 40) &&
            text(e.replay, 64) && /^[0-9a-f]{64}$/.test(e.replay) && e.result && typeof e.result === "object");
        if (entries.length !== b.entries.length) throw junk();
        return entries;
    }

    async function sha256Hex(bytes) {
        if (!(window.crypto && crypto.subtle)) return null;  // not a secure context: the program's check alone
        const sum = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
        return Array.from(sum, (b) => b.toString(16).padStart(2, "0")).join("");
    }

    // An entry's replay, the bytes whose SHA-256 is its name.
    async function replay(base, hash, limit) {
        const bytes = await request(base, "GET", "/api/replays/" + hash, { binary: true, limit, timeout: 30 * Seconds });
        const sum = await sha256Hex(bytes);
        if (sum !== null && sum !== hash)
            throw new RecordsError("El servidor de récords ha mandado otra partida que la del tablón.", "junk");
        return bytes;
    }

    // The submissions waiting: { file, server, handle, challenge, category, submission?, after? }.
    function pending() {
        try {
            const list = JSON.parse(store.get("pending") || "[]");
            return Array.isArray(list) ? list.filter((p) => p && text(p.file) && text(p.challenge) && text(p.server)) : [];
        } catch (e) {
            return [];
        }
    }
    function setPending(list) { store.set("pending", list.length ? JSON.stringify(list) : null); }
    function update(challengeId, change) {
        const list = pending();
        const at = list.findIndex((p) => p.challenge === challengeId);
        if (at < 0) return;
        if (change === null) list.splice(at, 1);
        else Object.assign(list[at], change);
        setPending(list);
    }

    // The player is told: beside the game, for a while, never in the way.
    let noteTimer = 0;
    function tell(sentence) {
        log.notes.push(sentence);
        const note = document.getElementById("records-note");
        if (!note) return;
        note.textContent = sentence;
        note.hidden = false;
        clearTimeout(noteTimer);
        noteTimer = setTimeout(() => { note.hidden = true; }, 10 * Seconds);
        window.dispatchEvent(new CustomEvent("triquel-records-note", { detail: sentence }));
    }

    let readReplay = null;  // (file) => bytes, once the program runs
    let retryTimer = 0;
    let sending = false;
    const busyUntil = new Map();  // server -> when it may be asked again

    function retryIn(ms) {
        if (retryTimer) return;
        retryTimer = setTimeout(() => {
            retryTimer = 0;
            sendPending();
        }, ms);
    }

    // Every pending submission sent, and every verdict asked for, one at a time.
    async function sendPending() {
        if (sending || !readReplay) return;
        sending = true;
        try {
            const run = async () => {
                for (const p of pending()) await advance(p);
            };
            if (navigator.locks) await navigator.locks.request("triquel-records-sending", run);  // one tab at a time
            else await run();
        } finally {
            sending = false;
        }
    }

    async function advance(p) {
        if ((busyUntil.get(p.server) || 0) > Date.now()) return;
        const name = p.category;
        try {
            if (!p.submission) {
                let bytes;
                try {
                    bytes = readReplay(p.file);
                } catch (e) {
                    update(p.challenge, null);
                    tell("La partida para el récord ya no está entre las repeticiones: no se ha enviado.");
                    return;
                }
                let sent;
                try {
                    sent = await request(p.server, "POST", "/api/challenges/" + encodeURIComponent(p.challenge) + "/submission",
                        { body: bytes, auth: p.handle, timeout: 30 * Seconds });
                } catch (e) {
                    if (e.kind === "refused" && e.code === "challenge_used") {
                        // Sent before and its answer lost: it is there.
                        update(p.challenge, null);
                        log.verdicts.push({ challenge: p.challenge, state: "arrived" });
                        tell("La partida para el récord ya había llegado al servidor.");
                        return;
                    }
                    throw e;
                }
                if (!text(sent.id, 100) || !/^[\w-]+$/.test(sent.id)) throw junk();
                ++log.sent;
                update(p.challenge, { submission: sent.id });
                p.submission = sent.id;
                tell("Partida enviada: el servidor la está comprobando.");
            }
            const s = await request(p.server, "GET", "/api/submissions/" + encodeURIComponent(p.submission), { auth: p.handle });
            if (s.state === "accepted") {
                update(p.challenge, null);
                const place = s.entry && Number.isInteger(s.entry.place) ? s.entry.place : null;
                log.verdicts.push({ challenge: p.challenge, state: "accepted", place });
                tell("Partida aceptada" + (place ? ": puesto " + place + " en " + nameOf(name) + "." : "."));
                window.dispatchEvent(new Event("triquel-records-changed"));
            } else if (s.state === "rejected") {
                update(p.challenge, null);
                const reason = text(s.reason, 300) ? s.reason : "sin motivo";
                log.verdicts.push({ challenge: p.challenge, state: "rejected", reason });
                tell("El servidor no ha aceptado la partida: " + reason);
            } else if (s.state === "queued" || s.state === "verifying") {
                retryIn(2 * Seconds);
            } else {
                throw junk();
            }
        } catch (e) {
            if (!(e instanceof RecordsError)) throw e;
            if (e.kind === "refused") {
                // The server will never take it (another handle's, unknown, too large): it stays
                // among the replays, no longer pending.
                update(p.challenge, null);
                log.verdicts.push({ challenge: p.challenge, state: "refused", reason: e.message });
                tell("La partida para el récord no se ha podido enviar: " + e.message);
                return;
            }
            const tries = (p.tries || 0) + 1;
            update(p.challenge, { tries });
            const wait = e.kind === "busy" ? e.after * Seconds : Math.min(300, 5 * 2 ** Math.min(tries - 1, 6)) * Seconds;
            busyUntil.set(p.server, Date.now() + wait);
            // Told once for each new kind of trouble, not at every try.
            const sentence = e.message + (p.submission ? "" : " La partida queda guardada y se enviará más tarde.");
            if (log.notes[log.notes.length - 1] !== sentence) tell(sentence);
            retryIn(wait);
        }
    }
    window.addEventListener("online", () => {
        busyUntil.clear();
        sendPending();
    });

    let categories = null;  // the names of the categories, from the board's dialog
    const nameOf = (category) => (categories && categories[category]) || category;

    // The ranked game the program was handed, until it ends: its challenge and where it goes.
    let armed = null;

    return {
        log,
        RecordsError,
        choice,
        server,
        setServer,
        normalised,
        handle,
        setHandle,
        HandlePattern,
        secret,
        challenge,
        board,
        replay,
        pending,
        sendPending,
        tell,
        consented: () => store.get("consent") === "1",
        consent() { store.set("consent", "1"); },
        names(map) { categories = map; },
        arm(base, challengeOf) { armed = { server: base, handle: handle(), challenge: challengeOf.id, category: challengeOf.category }; },
        disarm() { armed = null; },
        armed: () => armed,
        // The program runs: its replays are readable, and what waits is sent.
        ready(read) {
            readReplay = read;
            if (pending().length) sendPending();
        },
        // A ranked game ended and its replay was kept for good as file: pending from now on.
        // practice: the visit went on to another game, which counts for nothing.
        rankedEnded(file, tag, practice) {
            const game = armed && armed.challenge === tag ? armed : null;
            armed = null;
            if (practice) tell("Partida para el récord terminada; la siguiente es de práctica y no se guarda.");
            if (!game) return;
            const list = pending().filter((p) => p.challenge !== tag);
            list.push(Object.assign({ file }, game));
            setPending(list);
            sendPending();
        },
    };
})();
