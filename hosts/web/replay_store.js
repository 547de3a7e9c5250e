// The replays' folder of the page (linked in front of the program, before storage.js).
// The program keeps its replays in /game/replays as in any game directory; each
// file is also kept in an IndexedDB database of its own, one record per file,
// so that a browser out of room refuses the new replay alone: the stored ones,
// the score files (in storage.js's database) and the replay still in memory for
// this visit stay as they were, and the next save tries again.
var TriquelReplayStore = (function () {
    const Folder = "/game/replays";
    const Base = "triquel-replays", Files = "files";
    let base = null;
    const stored = new Map();  // name -> the bytes the database holds
    let unavailable = false;  // no storage at all (a private window): replays for this visit only

    const request = (r) => new Promise((resolve, reject) => {
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
    });
    // Resolves once the transaction is committed; rejects with the reason it was not.
    const committed = (t) => new Promise((resolve, reject) => {
        t.oncomplete = () => resolve();
        t.onabort = () => reject(t.error || new Error("aborted"));
        t.onerror = (e) => e.preventDefault();  // the abort that follows tells
    });

    // The connection, opened again after the browser closed it (site data cleared) or
    // another tab asked for the database (to delete it): what the database held then
    // may be gone, so every replay in the folder is stored again.
    async function open() {
        if (base) return base;
        const r = indexedDB.open(Base, 1);
        r.onupgradeneeded = () => r.result.createObjectStore(Files);
        const db = await request(r);
        const lost = () => {
            if (base !== db) return;
            base = null;
            stored.clear();
        };
        db.onclose = lost;
        db.onversionchange = () => { db.close(); lost(); };
        base = db;
        return db;
    }
    // A transaction on the database, opened afresh when the connection is found closing.
    async function transaction(mode) {
        try {
            return (await open()).transaction(Files, mode);
        } catch (e) {
            if (e.name !== "InvalidStateError" || !base) throw e;
            base.onclose();
            return (await open()).transaction(Files, mode);
        }
    }

    const read = (path) => { try { return FS.readFile(path); } catch (e) { return null; } };
    const same = (a, b) => a && b && a.length === b.length && a.every((v, i) => v === b[i]);
    function names() {
        try {
            // Replays only: not the new one being written beside the old ("….trq.nuevo").
            return FS.readdir(Folder).filter((n) => n.endsWith(".trq") && FS.isFile(FS.stat(Folder + "/" + n).mode));
        } catch (e) {
            return [];
        }
    }

    // The folder made, and filled with the replays kept on earlier visits.
    async function load() {
        FS.mkdir(Folder);
        try {
            const t = await transaction("readonly");
            const [keys, values] = await Promise.all([request(t.objectStore(Files).getAllKeys()),
                request(t.objectStore(Files).getAll())]);
            keys.forEach((name, i) => {
                const data = new Uint8Array(values[i]);
                FS.writeFile(Folder + "/" + name, data);
                stored.set(name, data);
            });
        } catch (e) {
            console.warn("replays:", e);
            unavailable = true;
        }
    }

    // Brings the database in line with the folder: what the program dropped goes
    // first (it makes room), then each new file in a transaction of its own.
    // Resolves to the names that could not be stored and the error of the last
    // (null when all were); never rejects.
    async function save() {
        if (unavailable) return { names: [], error: null };
        const present = names();
        const gone = [...stored.keys()].filter((n) => !present.includes(n));
        if (gone.length) {
            try {
                const t = await transaction("readwrite");
                for (const name of gone) t.objectStore(Files).delete(name);
                await committed(t);
                for (const name of gone) stored.delete(name);
            } catch (e) {
                console.warn("replays:", e);
            }
        }
        const refused = { names: [], error: null };
        for (const name of present) {
            const data = read(Folder + "/" + name);
            if (!data || same(data, stored.get(name))) continue;
            try {
                const t = await transaction("readwrite");
                t.objectStore(Files).put(data.buffer.slice(data.byteOffset, data.byteOffset + data.length), name);
                await committed(t);
                stored.set(name, data);
            } catch (e) {
                console.warn("replays:", e);
                refused.names.push(name);
                refused.error = e;
            }
        }
        return refused;
    }

    return { Folder, load, save, stored: () => [...stored.keys()] };
})();
