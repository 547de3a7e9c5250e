"use strict";
// "Récords de todos": the shared board of a record server, per game, category and
// period (place, name, result, date, the player's own marked), any entry's game
// fetched and watched in the page's viewer; the day's challenge and a ranked game
// for the chosen category; and the choice of server and handle.
// The requests are records_client.js's; the ranked game is the program's (web_ranked.cpp).
var TriquelRecordsBoard = (function () {
    if (TriquelWatch.watched) return null;
    const Records = TriquelRecords;
    const canvas = document.getElementById("canvas");
    const ReplayBytes = 1 << 20;  // the server takes 256 KB at most
    // The categories with a daily challenge, as the server names them.
    const Categories = [
        ["bloquerama", "Bloquerama"], ["mabo-2", "Mabo, 80286"], ["mabo-3", "Mabo, 80386"], ["mabo-4", "Mabo, 80486"],
        ["dinamitorio-9x9-10", "Dinamitorio, 9 × 9, 10 minas"], ["dinamitorio-16x16-40", "Dinamitorio, 16 × 16, 40 minas"],
        ["dinamitorio-23x22-100", "Dinamitorio, 23 × 22, 100 minas"]];
    Records.names(Object.fromEntries(Categories));
    const log = { shown: 0, entries: [], watched: null, status: null };

    const opener = document.createElement("button");
    opener.id = "records-button";
    opener.type = "button";
    opener.textContent = "Récords de todos";
    // In the list of replays, as the window's F7 list leads to the board with Tab: the
    // page's header stays as it was.
    document.getElementById("replays-import").after(opener);

    const note = document.createElement("div");
    note.id = "records-note";
    note.setAttribute("role", "status");
    note.setAttribute("aria-live", "polite");
    note.hidden = true;
    document.body.appendChild(note);

    const dialog = document.createElement("dialog");
    dialog.id = "records";
    dialog.setAttribute("aria-labelledby", "records-title");
    dialog.innerHTML = `
        <h2 id="records-title">Récords de todos</h2>
        <p id="records-status" role="status" hidden></p>
        <details id="records-setup">
          <summary>Servidor y jugador: <span id="records-who"></span></summary>
          <form id="records-form">
            <label>Servidor <select id="records-choice">
              <option value="auto">el de esta página</option><option value="other">otro…</option><option value="none">ninguno</option>
            </select></label>
            <input id="records-address" type="url" placeholder="https://récords.ejemplo.org" aria-label="Dirección del servidor" hidden>
            <label>Tu nombre de jugador <input id="records-handle" type="text" autocomplete="nickname" autocapitalize="off"
              spellcheck="false" maxlength="20" placeholder="3 a 20 letras o cifras"></label>
            <button type="submit">Guardar</button>
          </form>
          <p class="records-hint">El nombre de jugador te distingue en el tablón; la clave que lo acompaña se crea y se guarda en este navegador.</p>
        </details>
        <div id="records-consent" hidden>
          <p>Al terminar cada partida para el récord se envían a <b id="records-consent-server"></b> su repetición
          (las teclas y los clics de la partida y el nombre que escribas en el juego) y tu nombre de jugador.
          Nada más sale de este navegador.</p>
          <div class="replays-actions"><button id="records-agree" type="button">De acuerdo</button>
          <button id="records-disagree" type="button">Ahora no</button></div>
        </div>
        <div class="records-pick">
          <select id="records-category" aria-label="Juego y categoría">${Categories.map(([k, n]) => `<option value="${k}">${n}</option>`).join("")}</select>
          <select id="records-period" aria-label="Periodo"><option value="day">Hoy</option><option value="all">Siempre</option></select>
        </div>
        <div class="records-play">
          <button id="records-daily" type="button">Reto del día</button>
          <button id="records-ranked" type="button">Partida para el récord</button>
        </div>
        <ol id="records-list"></ol>
        <p id="records-empty" hidden>Aún no hay nadie en este tablón.</p>
        <div class="replays-actions"><button id="records-close" type="button">Cerrar</button></div>`;
    document.body.appendChild(dialog);
    const $ = (id) => dialog.querySelector("#" + id);
    const status = $("records-status"), list = $("records-list"), empty = $("records-empty");
    const choice = $("records-choice"), address = $("records-address"), handleField = $("records-handle");
    const category = $("records-category"), period = $("records-period");

    function say(text) {
        log.status = text;
        status.textContent = text || "";
        status.hidden = !text;
    }

    function showSetup() {
        const chosen = Records.choice();
        choice.value = chosen === "auto" || chosen === "none" ? chosen : "other";
        address.value = choice.value === "other" ? chosen : "";
        address.hidden = choice.value !== "other";
        handleField.value = Records.handle();
        const who = Records.handle() || "sin nombre";
        $("records-who").textContent = (chosen === "none" ? "ninguno" : chosen === "auto" ? "el de esta página" : chosen) + " · " + who;
    }
    choice.addEventListener("change", () => { address.hidden = choice.value !== "other"; });
    $("records-form").addEventListener("submit", (e) => {
        e.preventDefault();
        const value = choice.value === "other" ? address.value : choice.value;
        if (!Records.setServer(value)) return say("Esa dirección no es la de un servidor (https://…).");
        if (handleField.value && !Records.setHandle(handleField.value.trim()))
            return say("El nombre de jugador debe tener de 3 a 20 caracteres: letras sin acento, cifras, «_», «-» o «.».");
        say("Guardado.");
        showSetup();
        loadBoard();
    });

    const fromIso = (t) => t.replace(/^(\d+)-(\d+)-(\d+).*/, "$3/$2/$1");

    function row(entry, base) {
        const item = document.createElement("li");
        const mine = Records.handle() && entry.handle.toLowerCase() === Records.handle().toLowerCase();
        if (mine) item.classList.add("records-mine");
        const place = document.createElement("span");
        place.className = "records-place";
        place.textContent = entry.place + ".";
        const what = document.createElement("div");
        what.className = "replay-what";
        const title = document.createElement("b");
        title.textContent = (entry.name || entry.handle) + (mine ? " (tú)" : "");
        const detail = document.createElement("span");
        detail.textContent = entry.summary + " · " + fromIso(entry.played_at) + " · " + entry.handle;
        what.append(title, detail);
        const watch = document.createElement("button");
        watch.type = "button";
        watch.textContent = "Ver";
        watch.setAttribute("aria-label", "Ver la partida de " + title.textContent);
        watch.addEventListener("click", () => watchEntry(base, entry));
        item.append(place, what, watch);
        return item;
    }

    let asked = 0;  // the board asked for last: an older answer is dropped
    async function loadBoard() {
        const mine = ++asked;
        const base = await Records.server();
        if (mine !== asked) return;
        if (!base) {
            list.replaceChildren();
            empty.hidden = true;
            say(Records.choice() === "none" ? "No hay ningún servidor de récords elegido." :
                "Esta página no viene de un servidor de récords: elige uno en «Servidor y jugador».");
            return;
        }
        try {
            const entries = await Records.board(base, category.value, period.value);
            if (mine !== asked) return;
            log.entries = entries;
            list.replaceChildren(...entries.map((e) => row(e, base)));
            empty.hidden = entries.length > 0;
            say(null);
        } catch (e) {
            if (mine !== asked) return;
            if (!(e instanceof Records.RecordsError)) throw e;
            say(e.message);  // the board shown stays as it was
        }
    }
    category.addEventListener("change", loadBoard);
    period.addEventListener("change", loadBoard);

    // The entry's game, fetched, held against the board, and watched.
    const compared = ["points", "lines", "pieces", "level", "width", "height", "mines", "minutes", "seconds", "outcome"];
    async function watchEntry(base, entry) {
        say("Trayendo la partida…");
        let bytes;
        try {
            bytes = await Records.replay(base, entry.replay, ReplayBytes);
        } catch (e) {
            if (!(e instanceof Records.RecordsError)) throw e;
            return say(e.message);
        }
        const claim = program.claim(bytes);
        if (claim.error) return say("La partida del servidor no se puede ver: " + claim.error);
        if (compared.some((k) => String(claim[k]) !== String(entry.result[k])))
            return say("La partida que manda el servidor no es la que dice el tablón.");
        say(null);
        log.watched = entry.replay;
        dialog.close();
        watching = entry;
        TriquelWatch.start(bytes, (entry.name || entry.handle) + " · " + entry.summary);
    }
    // The viewer plays the game again: one that parts from what the board says is told.
    let watching = null;
    const viewerEnded = TriquelWatch.ended;
    TriquelWatch.ended = function (result, agrees) {
        viewerEnded.call(this, result, agrees);
        if (watching && !agrees) Records.tell("La partida del tablón, jugada aquí, no da el resultado que dice el servidor.");
        watching = null;
    };

    // The day's challenge or a ranked game of the chosen category, handed to the program.
    async function play(daily) {
        const base = await Records.server();
        if (!base) {
            $("records-setup").open = true;
            return say("Elige antes un servidor de récords.");
        }
        if (!Records.handle()) {
            $("records-setup").open = true;
            handleField.focus();
            return say("Elige antes tu nombre de jugador.");
        }
        if (!Records.consented()) {
            $("records-consent-server").textContent = base;
            $("records-consent").hidden = false;
            pendingPlay = daily;
            $("records-agree").focus();
            return;
        }
        if (program.state() === 2) return say("Ya se está jugando una partida para el récord.");
        say("Pidiendo el reto al servidor…");
        let challenge;
        try {
            challenge = await Records.challenge(base, category.value, daily);
        } catch (e) {
            if (!(e instanceof Records.RecordsError)) throw e;
            return say(e.message);
        }
        if (Records.pending().some((p) => p.challenge === challenge.id))
            return say("Ese reto ya está jugado: su partida espera a enviarse.");
        const armed = program.arm(challenge.start, challenge.id);
        if (armed.error) return say(armed.error);
        Records.arm(base, challenge);
        dialog.close();
        const mabo = /^mabo-(\d)$/.exec(challenge.category);
        Records.tell((daily ? "Reto del día" : "Partida para el récord") + " de " + category.selectedOptions[0].text +
            (mabo ? ": responde " + mabo[1] + " a la pregunta del procesador." : ".") +
            " Empieza en cuanto el menú esté en pantalla.");
    }
    let pendingPlay = null;
    $("records-agree").addEventListener("click", () => {
        Records.consent();
        $("records-consent").hidden = true;
        play(pendingPlay);
    });
    $("records-disagree").addEventListener("click", () => {
        $("records-consent").hidden = true;
        say("No se ha enviado nada.");
    });
    $("records-daily").addEventListener("click", () => play(true));
    $("records-ranked").addEventListener("click", () => play(false));

    // Dinamitorio on the player's own board too (its settings file: width, height and mines,
    // 16-bit little-endian each), for a ranked game; the server has no daily one for it.
    function offerOwnBoard() {
        let bytes;
        try {
            bytes = FS.readFile("/game/Config.dat");
        } catch (e) {
            return;
        }
        if (bytes.length < 6) return;
        const [w, h, m] = [0, 2, 4].map((i) => bytes[i] | bytes[i + 1] << 8);
        const key = "dinamitorio-" + w + "x" + h + "-" + m;
        if (!(w >= 1 && w <= 23 && h >= 1 && h <= 22 && m < w * h && m <= 999)) return;
        for (const o of category.querySelectorAll("[data-own]")) o.remove();
        if (Categories.some(([k]) => k === key)) return;
        const option = new Option("Dinamitorio, tu tablero: " + w + " × " + h + ", " + m + " minas", key);
        option.dataset.own = "1";
        category.add(option);
        Records.names(Object.assign(Object.fromEntries(Categories), { [key]: option.text }));
    }

    function show() {
        ++log.shown;
        if (window.FS) offerOwnBoard();
        say(null);
        $("records-consent").hidden = true;
        showSetup();
        if (!dialog.open) dialog.showModal();
        loadBoard();
    }
    opener.addEventListener("click", () => {
        document.getElementById("replays-close").click();
        show();
    });
    $("records-close").addEventListener("click", () => dialog.close());
    dialog.addEventListener("close", () => canvas.focus());
    window.addEventListener("triquel-records-changed", () => { if (dialog.open) loadBoard(); });

    // The program's side, through web_ranked.cpp's exported functions.
    const asJson = (text) => JSON.parse(UTF8ToString(text));
    function withBytes(bytes, call) {
        const at = _malloc(bytes.length);
        HEAPU8.set(bytes, at);
        try {
            return call(at);
        } finally {
            _free(at);
        }
    }
    const program = {
        state: () => (window._triquel_ranked_state ? _triquel_ranked_state() : 0),
        arm(bytes, tag) {
            if (!window._triquel_ranked_arm) return { error: "El programa aún no está en marcha." };
            const tagBytes = new TextEncoder().encode(tag + "\0");
            return withBytes(tagBytes, (tagAt) => withBytes(bytes, (at) => asJson(_triquel_ranked_arm(at, bytes.length, tagAt))));
        },
        claim: (bytes) => withBytes(bytes, (at) => asJson(_triquel_replay_claim(at, bytes.length))),
    };
    window.addEventListener("triquel-running", () => {
        Records.ready((file) => FS.readFile(TriquelReplayStore.Folder + "/" + file));
    }, { once: true });

    return { log, show, loadBoard, say };
})();
