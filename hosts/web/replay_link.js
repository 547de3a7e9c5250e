"use strict";
// A replay carried in a link: the file deflated (raw deflate, no header) and
// written in base64url after "#repeticion=" in the page's address. The
// fragment never leaves the browser, so the replay is sent to no server.
// Reading a link is bounded at every step: its length, its characters, and
// what it inflates to, which stops at the largest replay a link may carry.
var TriquelReplayLink = (function () {
    const Key = "repeticion";
    // Hours of play: a 10-minute game takes a few kilobytes, deflated fewer.
    const MaxReplayBytes = 1 << 20;
    // Deflate never grows data by more than a few bytes per 16 KB block.
    const MaxLinkChars = Math.ceil((MaxReplayBytes + 1024) * 4 / 3) + Key.length + 2;

    class LinkError extends Error {}

    function toBase64Url(bytes) {
        let text = "";
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
    }

    function fromBase64Url(text) {
        if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
            throw new LinkError("El enlace está dañado: tiene caracteres que no son de una repetición.");
        const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    // All that comes out of stream, refused past limit bytes.
    async function readAll(stream, limit, tooLarge) {
        const reader = stream.getReader();
        const pieces = [];
        let size = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            size += value.length;
            if (size > limit) {
                reader.cancel().catch(() => {});
                throw new LinkError(tooLarge);
            }
            pieces.push(value);
        }
        const all = new Uint8Array(size);
        let at = 0;
        for (const piece of pieces) {
            all.set(piece, at);
            at += piece.length;
        }
        return all;
    }

    function through(bytes, transform) {
        return new Blob([bytes]).stream().pipeThrough(transform);
    }

    function supported() {
        try {
            new CompressionStream("deflate-raw");
            new DecompressionStream("deflate-raw");
            return true;
        } catch (e) {
            return false;
        }
    }

    // The page's address with the replay's bytes in its fragment.
    async function linkFor(bytes, base) {
        if (!supported()) throw new LinkError("Este navegador no sabe comprimir: no puede hacer enlaces de repeticiones.");
        const packed = await readAll(through(bytes, new CompressionStream("deflate-raw")), Infinity);
        const address = new URL(base || location.href);
        address.hash = Key + "=" + toBase64Url(packed);
        return address.href;
    }

    // Whether a fragment ("#..." or without the "#") is meant to carry a replay.
    function carriesReplay(fragment) {
        return fragment.replace(/^#/, "").startsWith(Key + "=");
    }

    // The replay's bytes from a fragment that carries one; a LinkError with the
    // player's message when it is cut short, damaged or too large.
    async function replayFrom(fragment) {
        const text = fragment.replace(/^#/, "");
        if (!carriesReplay(text)) throw new LinkError("El enlace no lleva ninguna repetición.");
        if (text.length > MaxLinkChars) throw new LinkError("La repetición del enlace es demasiado grande.");
        if (!supported()) throw new LinkError("Este navegador no sabe descomprimir: no puede abrir enlaces de repeticiones.");
        const packed = fromBase64Url(text.slice(Key.length + 1));
        if (packed.length === 0) throw new LinkError("El enlace está vacío: le falta la repetición.");
        try {
            return await readAll(through(packed, new DecompressionStream("deflate-raw")), MaxReplayBytes,
                                 "La repetición del enlace es demasiado grande.");
        } catch (e) {
            if (e instanceof LinkError) throw e;
            throw new LinkError("El enlace está cortado o dañado: copia el enlace entero.");
        }
    }

    return { Key, MaxReplayBytes, MaxLinkChars, LinkError, linkFor, carriesReplay, replayFrom, supported };
})();
