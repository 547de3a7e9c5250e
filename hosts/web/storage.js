// The game directory of the page (linked in front of the program).
// /game holds the installed set, fetched beside the page with the time stamps
// its list gives. The score and settings files are also kept in the browser's
// IndexedDB, one record per file: they are copied into /game at start and again
// as each game starts (another tab of the page may have saved since), and back
// after every save the program makes, each file on its own, so that two tabs
// share them as two programs share a disk. The replays' folder is replay_store.js's.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
    const kept = ["Records.Blq", "record.mab", "Config.dat"];
    // The page a replay plays in (replay_watch.js) keeps nothing: the installed set
    // alone, and the replay the page around it passes; so does the hidden one the
    // replays are checked in (replay_check.js), whose replays come one at a time.
    const watching = TriquelWatch.watched;
    // The database, its store, its records' keys and fields are those the page's
    // earlier versions kept the files in, so that a player's records carry over.
    const Base = "/saved", Files = "FILE_DATA", Version = 21, FileMode = 0o100666;
    const key = (name) => Base + "/" + name;
    const read = (path) => { try { return FS.readFile(path); } catch (e) { return null; } };
    const same = (a, b) => a && b && a.length === b.length && a.every((v, i) => v === b[i]);
    const request = (r) => new Promise((resolve, reject) => {
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
    });
    // Resolves once the transaction is committed; rejects with the reason it was not.
    const committed = (t) => new Promise((resolve, reject) => {
        t.oncomplete = () => resolve();
        t.onabort = () => reject(t.error || new DOMException("aborted", "AbortError"));
        t.onerror = (e) => e.preventDefault();  // the abort that follows tells
    });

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

    // The version of each file that /game holds: its time stamp (ms) and bytes, as
    // stored or as this tab last saved it; and the files whose last save is not stored.
    const known = new Map();
    const owed = new Set();
    let lastStamp = 0;
    // The connection, opened when first needed and again after the browser closed it
    // (site data cleared) or another tab asked for the database (to delete or upgrade it).
    let base = null;
    let lost = false;  // the database was lost meanwhile: what it held is stored again
    function forget(db) {
        if (base !== db) return;
        base = null;
        lost = true;
    }
    async function open() {
        if (base) return base;
        const r = indexedDB.open(Base, Version);
        r.onupgradeneeded = () => {
            const store = r.result.objectStoreNames.contains(Files)
                ? r.transaction.objectStore(Files) : r.result.createObjectStore(Files);
            if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
        };
        const db = await request(r);
        db.onclose = () => forget(db);
        db.onversionchange = () => { db.close(); forget(db); };
        base = db;
        return db;
    }
    // A transaction on the database, opened afresh when the connection is found closing.
    async function transaction(mode) {
        try {
            return (await open()).transaction(Files, mode);
        } catch (e) {
            if (e.name !== "InvalidStateError") throw e;
            forget(base);
            return (await open()).transaction(Files, mode);
        }
    }
    const stampOf = (record) => (record && record.timestamp instanceof Date ? record.timestamp.getTime() : 0);

    // The stored versions newer than /game's copied into /game. Errors are the caller's.
    async function refresh() {
        const t = await transaction("readonly");
        const records = await Promise.all(kept.map((name) => request(t.objectStore(Files).get(key(name)))));
        kept.forEach((name, i) => {
            const record = records[i];
            if (!record || !record.contents) return;
            const mine = known.get(name);
            if (mine && stampOf(record) <= mine.stamp) return;
            const data = new Uint8Array(record.contents);
            FS.writeFile("/game/" + name, data);
            known.set(name, { stamp: stampOf(record), data });
            owed.delete(name);  // saved later by another tab: the last save stands, as on a disk
            keepSaves();
        });
    }
    // Before a game starts, which reads them: never keeps the game waiting on an error.
    Module.triquelRefreshSaves = async function () {
        if (watching) return;
        try {
            await refresh();
        } catch (e) {
            console.warn("storage:", e);
        }
    };

    async function fillGameDirectory() {
        FS.mkdir("/game");
        if (watching) {
            if (TriquelWatch.bytes) FS.writeFile("/watched.rep", TriquelWatch.bytes);
            await fetchInstalledSet();
            return;
        }
        await Promise.all([fetchInstalledSet(), TriquelReplayStore.load()]);
        await Module.triquelRefreshSaves();  // a private window without storage: the installed set's
    }

    // Each file the program saved is stored in its record, those of one save in one
    // transaction, which holds all or none of them: a tab closed meanwhile leaves the
    // last stored version whole. The files this tab did not change are left as they are.
    // Resolves to null, or the error for which the files could not be stored (they
    // are kept and tried again at the next save).
    async function saveKeptFiles() {
        for (const name of kept) {
            const data = read("/game/" + name);
            const mine = known.get(name);
            if (!data || (mine && same(data, mine.data))) continue;
            const stamp = Math.max(Date.now(), lastStamp + 1);
            lastStamp = stamp;
            known.set(name, { stamp, data });
            owed.add(name);
        }
        if (!owed.size && !lost) return null;
        try {
            const t = await transaction("readwrite");
            const store = t.objectStore(Files);
            const put = (name) => {
                const { stamp, data } = known.get(name);
                store.put({ timestamp: new Date(stamp), mode: FileMode, contents: data }, key(name));
            };
            owed.forEach(put);
            // After the database was lost, what this tab holds goes back where nothing is.
            if (lost) {
                for (const name of kept) {
                    if (owed.has(name) || !known.has(name)) continue;
                    store.get(key(name)).onsuccess = (e) => { if (!e.target.result) put(name); };
                }
            }
            await committed(t);
            owed.clear();
            lost = false;
            Module.triquelSaves = (Module.triquelSaves || 0) + 1;
            keepSaves();
            return null;
        } catch (e) {
            console.warn("storage:", e);
            return e;
        }
    }

    // After every save of the program: never rejects, so that the program goes on
    // whatever the browser's storage does; what failed is told to the player.
    Module.triquelSaveFiles = async function () {
        if (watching) return;
        try {
            const failed = await saveKeptFiles();
            const refused = await TriquelReplayStore.save();
            if (failed || refused.names.length) TriquelReplays.refused(failed, refused.names, refused.error);
        } catch (e) {
            console.error("storage:", e);
        }
    };

    addRunDependency("game-directory");
    fillGameDirectory().then(() => removeRunDependency("game-directory"), (e) => {
        console.error("game directory:", e);
        removeRunDependency("game-directory");
    });
});
