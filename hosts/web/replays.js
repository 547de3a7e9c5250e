"use strict";
// The page's "Repeticiones": the list of the replays kept in this browser (game,
// date, name, result), each to watch, to share as a link or to download as a
// file, each played aside once the list is shown (replay_check.js): "!" and what
// the play computed where the file claims otherwise, "?" while it is not checked;
// a replay file brought in by the file chooser or dropped on the page; and a
// replay arriving in the page's address (replay_link.js), played at once.
// What a replay holds and how it plays is the program's (web_replays.cpp): the
// page asks it once it runs, and keeps what arrives before until then.
var TriquelReplays = (function () {
    if (TriquelWatch.watched) return null;  // the frame a replay plays in has none of it
    const canvas = document.getElementById("canvas");
    const opener = document.getElementById("replays-button");

    const dialog = document.createElement("dialog");
    dialog.id = "replays";
    dialog.setAttribute("aria-labelledby", "replays-title");
    dialog.innerHTML = `
        <h2 id="replays-title">Repeticiones</h2>
        <p id="replays-note" role="status" hidden></p>
        <input id="replays-link" type="text" readonly hidden aria-label="Enlace de la repetición">
        <ul id="replays-list"></ul>
        <p id="replays-empty">Aún no hay repeticiones: cada partida se guarda aquí al terminar.</p>
        <p id="replays-legend" class="replays-hint" hidden>Cada repetición se juega aparte para ver si da lo que dice
          su archivo: <b>?</b> aún sin comprobar, <b>!</b> su archivo dice otra cosa.</p>
        <p class="replays-hint">También puedes soltar un archivo de repetición sobre la página.</p>
        <div class="replays-actions">
          <button id="replays-import" type="button">Abrir un archivo…</button>
          <button id="replays-close" type="button">Cerrar</button>
        </div>
        <input id="replays-file" type="file" hidden>`;
    document.body.appendChild(dialog);
    const list = dialog.querySelector("#replays-list");
    const empty = dialog.querySelector("#replays-empty");
    const legend = dialog.querySelector("#replays-legend");
    const note = dialog.querySelector("#replays-note");
    const linkField = dialog.querySelector("#replays-link");
    const chooser = dialog.querySelector("#replays-file");
    // What the tests read: the last link made and the last message given.
    const log = { link: null, message: null, imported: 0, refused: [], endPictures: [] };
    const logging = new URLSearchParams(location.search).has("log");

    let program = null;  // the program's side, once it runs
    // Each kept file's key (TriquelCheck.keyOf), under which what its play gave is kept
    // once it is checked aside or watched to its end.
    const keys = new Map();
    let waiting = null;  // what arrived before it did: [bytes or File, source name]
    let maxFileBytes = 0;  // the program's bound on a replay file

    // Outside the list, a message stays under the header until the player closes it.
    const banner = document.createElement("div");
    banner.id = "replays-banner";
    banner.hidden = true;
    banner.innerHTML = `<p id="replays-message" role="alert"></p><button type="button" aria-label="Cerrar el aviso">×</button>`;
    document.querySelector("header").after(banner);
    const message = banner.querySelector("#replays-message");
    banner.querySelector("button").addEventListener("click", () => { banner.hidden = true; canvas.focus(); });

    // A message for the player: in the open list, else under the header.
    function say(text) {
        log.message = text;
        if (dialog.open) {
            note.textContent = text;
            note.hidden = false;
        } else {
            message.textContent = text;
            banner.hidden = false;
        }
    }

    function download(bytes, name) {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }

    async function share(entry) {
        try {
            const link = await TriquelReplayLink.linkFor(program.read(entry.file), location.origin + location.pathname);
            log.link = link;
            linkField.value = link;
            linkField.hidden = false;
            linkField.select();
            let copied = false;
            try {
                await navigator.clipboard.writeText(link);
                copied = true;
            } catch (e) { /* no clipboard here: the field is there to copy from */ }
            const verdict = await checked(entry.file);
            say((copied ? "Enlace copiado" : "Copia el enlace") +
                ": quien lo abra verá la partida (" + Math.ceil(link.length / 1024) + " KB)." +
                (!verdict ? " Aún no se ha comprobado si su partida da lo que dice el archivo."
                    : verdict.agrees ? "" : " Su partida no da lo que dice el archivo: da " + verdict.result + "."));
        } catch (e) {
            say(e.message);
        }
    }

    function row(entry) {
        const item = document.createElement("li");
        const what = document.createElement("div");
        what.className = "replay-what";
        const title = document.createElement("b");
        title.textContent = entry.game + (entry.name ? " · " + entry.name : "");
        const detail = document.createElement("span");
        what.append(title, detail);
        const actions = document.createElement("div");
        actions.className = "replay-actions";
        const button = (text, label, act) => {
            const b = document.createElement("button");
            b.type = "button";
            b.textContent = text;
            b.setAttribute("aria-label", label);
            b.addEventListener("click", act);
            actions.appendChild(b);
        };
        const heading = title.textContent + " · " + entry.result;
        button("Ver", "Ver la repetición de " + title.textContent, () => {
            dialog.close();
            watch(program.read(entry.file), heading);
        });
        button("Enlace", "Compartir por enlace", () => share(entry));
        button("Archivo", "Descargar el archivo", () => download(program.read(entry.file), entry.file));
        item.dataset.file = entry.file;
        item.append(what, actions);
        mark(item, entry);
        return item;
    }

    // The entry's line as its check stands: the claim with "?" while not checked, the
    // claim alone once the play gives it, "!" and what the play gives when it does not.
    function mark(item, entry) {
        const detail = item.querySelector(".replay-what span");
        const verdict = verdictOf(entry.file);
        const state = !verdict ? "unchecked" : verdict.agrees ? "checked" : "false";
        item.classList.toggle("replay-unchecked", state === "unchecked");
        item.classList.toggle("replay-checked", state === "checked");
        item.classList.toggle("replay-false", state === "false");
        detail.textContent = state === "false"
            ? entry.date + " · la partida da " + verdict.result + "; el archivo dice " + entry.result
            : entry.date + " · " + entry.result + (entry.kept ? "" : " · de las últimas 20");
        if (state === "checked") return;
        const sign = document.createElement("span");
        sign.className = "replay-mark";
        sign.textContent = state === "false" ? " !" : " ?";
        const refused = keys.has(entry.file) && TriquelCheck.known(keys.get(entry.file));
        sign.title = state === "false" ? "Su archivo dice otra cosa"
            : refused && refused.error ? "No se puede comprobar aquí: " + refused.error : "Aún sin comprobar";
        detail.append(sign);
    }

    // What the file's play gave ({ result, agrees }), or nothing while not known; a
    // replay that cannot be played here stays unchecked.
    function verdictOf(file) {
        const answer = keys.has(file) && TriquelCheck.known(keys.get(file));
        return answer && !answer.error ? answer : null;
    }

    // The line of every entry the key is that of shown again.
    function checkEnded(key) {
        for (const item of list.children) {
            const entry = entries.find((e) => e.file === item.dataset.file);
            if (entry && keys.get(entry.file) === key) mark(item, entry);
        }
    }
    TriquelCheck.listen(checkEnded);

    // Each entry's check: its bytes' key found (again: a name may come back with other
    // bytes), then the answer known already or asked of the checking frame (first when soon).
    async function check(entry, soon) {
        try {
            const bytes = program.read(entry.file);
            const key = await TriquelCheck.keyOf(bytes);
            if (keys.get(entry.file) !== key) {
                keys.set(entry.file, key);
                checkEnded(key);
            }
            if (!TriquelCheck.known(key)) TriquelCheck.ask(key, bytes, soon);
        } catch (e) {
            console.warn("replays:", e);  // unread: it stays unchecked
        }
    }

    // The file's verdict, waited for a little when it is not known yet.
    async function checked(file) {
        const entry = entries.find((e) => e.file === file);
        if (!entry) return null;
        await check(entry, true);
        for (let waited = 0; !verdictOf(file) && waited < 3000; waited += 100)
            await new Promise((resolve) => setTimeout(resolve, 100));
        return verdictOf(file);
    }

    let entries = [];
    function refresh() {
        entries = program ? program.list() : [];
        list.replaceChildren(...entries.map(row));
        empty.hidden = entries.length > 0;
        legend.hidden = entries.length === 0;
        for (const entry of entries) check(entry, false);
    }

    function show() {
        note.hidden = true;
        linkField.hidden = true;
        refresh();
        if (!dialog.open) dialog.showModal();
    }
    opener.addEventListener("click", show);
    // F7, as in the window.
    document.addEventListener("keydown", (e) => {
        if (e.key !== "F7" || TriquelWatch.active()) return;
        e.preventDefault();
        show();
    });
    dialog.querySelector("#replays-close").addEventListener("click", () => dialog.close());
    dialog.addEventListener("close", () => canvas.focus());

    function watch(bytes, title) {
        try {
            program.watch(bytes, title);
        } catch (e) {
            say(e.message);
        }
    }

    // A replay from a file or a link: checked by the program, kept, and played;
    // one it refuses changes nothing.
    function arrived(bytes, source) {
        if (!program) {
            waiting = [bytes, source];
            return;
        }
        let title;
        try {
            const kept = program.keep(bytes);
            title = kept.title;
            ++log.imported;
            TriquelCheck.keyOf(bytes).then((key) => keys.set(kept.file, key), (e) => console.warn("replays:", e));
        } catch (e) {
            say(source + ": " + e.message);
            return;
        }
        if (dialog.open) dialog.close();
        watch(bytes, title);
    }

    async function fromFile(file) {
        const name = "«" + file.name + "»";
        if (!program) {
            waiting = [file, name];
            return;
        }
        if (file.size > maxFileBytes) {
            say(name + ": es demasiado grande para ser una repetición.");
            return;
        }
        let bytes;
        try {
            bytes = new Uint8Array(await file.arrayBuffer());
        } catch (e) {
            say(name + ": no se ha podido leer.");
            return;
        }
        arrived(bytes, name);
    }

    dialog.querySelector("#replays-import").addEventListener("click", () => chooser.click());
    chooser.addEventListener("change", () => {
        if (chooser.files.length) fromFile(chooser.files[0]);
        chooser.value = "";
    });
    // A file dropped anywhere on the page; anything else dropped is the browser's.
    const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes("Files");
    window.addEventListener("dragover", (e) => {
        if (!carriesFiles(e)) return;
        e.preventDefault();
        e.dataTransfer.dropEffect = "copy";
    });
    window.addEventListener("drop", (e) => {
        if (!carriesFiles(e)) return;
        e.preventDefault();
        if (e.dataTransfer.files.length) fromFile(e.dataTransfer.files[0]);
    });

    // The replay a link carries, then the page's address without it, so that a
    // reload starts the program as usual.
    async function fromAddress() {
        if (!TriquelReplayLink.carriesReplay(location.hash)) return;
        const fragment = location.hash;
        history.replaceState(null, "", location.pathname + location.search);
        try {
            arrived(await TriquelReplayLink.replayFrom(fragment), "El enlace");
        } catch (e) {
            say(e.message);
        }
    }
    window.addEventListener("hashchange", fromAddress);
    fromAddress();

    // The program's side, through web_replays.cpp's exported functions.
    const folder = (file) => TriquelReplayStore.Folder + "/" + file;
    const asked = (text) => JSON.parse(UTF8ToString(text));
    const fromProgram = {
        list: () => asked(_triquel_replays_list()).map((e) => ({
            file: e.file, game: e.game, name: e.name, result: e.result, kept: e.forGood,
            date: e.when.replace(/^(\d+)-(\d+)-(\d+)/, "$3/$2/$1"),
        })),
        read: (file) => FS.readFile(folder(file)),
        keep(bytes) {
            const at = _malloc(bytes.length);
            HEAPU8.set(bytes, at);
            const checked = asked(_triquel_replays_check(at, bytes.length));
            _free(at);
            if (checked.error) throw new Error(checked.error);
            FS.writeFile(folder(checked.file), bytes);
            Module.triquelSaveFiles();
            return checked;
        },
        watch: (bytes, title) => TriquelWatch.start(bytes, title),
    };

    return {
        log,
        show,
        // A game ended and its replay was kept, the canvas showing its last screen;
        // the tests (?log) keep that picture, to hold the replay's last screen against.
        gameEnded() {
            if (!logging) return;
            const c = TriquelPage.exactCanvas().getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
            let s = "";
            for (let i = 0; i < c.length; i += 8192) s += String.fromCharCode.apply(null, c.subarray(i, i + 8192));
            log.endPictures.push(btoa(s));
        },
        // The program runs: the list and the replays brought in are its from now on.
        ready(maxBytes) {
            maxFileBytes = maxBytes;
            program = fromProgram;
            if (!waiting) return;
            const [what, source] = waiting;
            waiting = null;
            if (what instanceof Blob) fromFile(what);
            else arrived(what, source);
        },
        refresh,
        say,
        // The replay of these bytes was watched to its end: what it gave, and whether its
        // file says so, kept as its check.
        played(bytes, result, agrees) {
            TriquelCheck.keyOf(bytes).then((key) => TriquelCheck.learn(key, { result, agrees }),
                                           (e) => console.warn("replays:", e));
        },
        // What the browser could not store: the score files (scores, their error), the
        // replays named (replayError, the last one's); kept for this visit, and tried
        // again at the next save. The message tells which failure it was.
        refused(scores, names, replayError) {
            log.refused.push(...names);
            if (scores) log.refused.push("records");
            const what = scores && names.length ? "los récords, la configuración y la última repetición no se han guardado"
                : scores ? "los récords y la configuración no se han guardado" : "la última repetición no se ha guardado";
            const error = scores || replayError;
            const why = error && error.name === "QuotaExceededError" ? "No queda espacio en este navegador"
                : "El almacenamiento de este navegador ha fallado (" + ((error && error.name) || "sin motivo") + ")";
            say(why + ": " + what + ". Seguirán aquí hasta que cierres la página, y se guardarán en cuanto el navegador lo permita.");
        },
    };
})();
