// The game directory of the page (linked in front of the program).
// /game holds the installed set, fetched beside the page with the time stamps
// its list gives. The score and settings files also live in /saved, kept in
// the browser's IndexedDB: they are copied into /game at start, and back after
// every save the program makes. The replays' folder is replay_store.js's.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
    const kept = ["Records.Blq", "record.mab", "Config.dat"];
    const read = (path) => { try { return FS.readFile(path); } catch (e) { return null; } };
    const same = (a, b) => a && b && a.length === b.length && a.every((v, i) => v === b[i]);
    const sync = (populate) => new Promise((resolve, reject) =>
        FS.syncfs(populate, (err) => (err ? reject(err) : resolve())));

    async function fetchInstalledSet() {
        const list = await fetch("game/files.txt").then((r) => (r.ok ? r.text() : ""));
        const entries = list.split("\n").filter((l) => l).map((l) => l.split(" "));
        await Promise.all(entries.map(async ([name, , stamp]) => {
            const reply = await fetch("game/" + encodeURIComponent(name));
            if (!reply.ok) return;  // missing: the program says so as on a desktop
            FS.writeFile("/game/" + name, new Uint8Array(await reply.arrayBuffer()));
            FS.utime("/game/" + name, stamp * 1000, stamp * 1000);
        }));
    }

    // Saves in the browser's storage may be dropped when the device runs short of room,
    // unless the page asks to keep them: asked once per visit, when there are saves.
    Module.triquelKeepAsked = 0;
    function keepSaves() {
        if (Module.triquelKeepAsked || !(navigator.storage && navigator.storage.persist)) return;
        Module.triquelKeepAsked = 1;
        navigator.storage.persisted().then((kept) => kept || navigator.storage.persist()).catch(() => {});
    }

    // The page a replay plays in (replay_watch.js) keeps nothing: the installed set
    // alone, and the replay the page around it passes.
    const watching = TriquelWatch.watched;
    async function fillGameDirectory() {
        FS.mkdir("/game");
        if (watching) {
            FS.writeFile("/watched.rep", TriquelWatch.bytes);
            await fetchInstalledSet();
            return;
        }
        FS.mkdir("/saved");
        FS.mount(IDBFS, {}, "/saved");
        await Promise.all([fetchInstalledSet(), sync(true).catch((e) => console.warn("storage:", e)),
            TriquelReplayStore.load()]);
        for (const name of kept) {
            const data = read("/saved/" + name);
            if (data) FS.writeFile("/game/" + name, data);
            if (data) keepSaves();
        }
    }

    // The saved files that differ from the game directory's are written into
    // /saved and stored in one IndexedDB transaction, which holds all or none
    // of them: a tab closed meanwhile leaves the last stored version whole.
    let lastStamp = 0;
    let owed = false;  // a save that could not be stored
    Module.triquelSaveFiles = async function () {
        if (watching) return;
        const stored = await saveKeptFiles();
        const refused = await TriquelReplayStore.save();
        if (!stored || refused.length) TriquelReplays.refused(!stored, refused);
    };
    // IDBFS never calls back when IndexedDB aborts its transaction, as a browser
    // out of room does: the abort is heard here too, so that the save ends, reported.
    const store = () => new Promise((resolve, reject) => {
        const db = IDBFS.dbs["/saved"];
        const done = (err) => {
            if (db) delete db.transaction;
            if (err) reject(err);
            else resolve();
        };
        if (db) db.transaction = function () {
            const t = IDBDatabase.prototype.transaction.apply(this, arguments);
            t.addEventListener("abort", () => done(t.error || new Error("aborted")));
            return t;
        };
        FS.syncfs(false, done);
    });
    // False when the files could not be stored (they are tried again at the next save).
    async function saveKeptFiles() {
        let changed = false;
        for (const name of kept) {
            const data = read("/game/" + name);
            if (!data || same(data, read("/saved/" + name))) continue;
            FS.writeFile("/saved/" + name, data);
            // IndexedDB is brought up to date by time stamp: never the same one twice.
            const stamp = Math.max(Date.now(), lastStamp + 1);
            FS.utime("/saved/" + name, stamp, stamp);
            lastStamp = stamp;
            changed = true;
        }
        if (!changed && !owed) return true;
        try {
            await store();
            owed = false;
            Module.triquelSaves = (Module.triquelSaves || 0) + 1;
            keepSaves();
            return true;
        } catch (e) {
            console.warn("storage:", e);
            owed = true;  // /saved holds them already: the next save stores them whatever changes
            return false;
        }
    }

    addRunDependency("game-directory");
    fillGameDirectory().then(() => removeRunDependency("game-directory"), (e) => {
        console.error("game directory:", e);
        removeRunDependency("game-directory");
    });
});
