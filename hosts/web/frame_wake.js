"use strict";
// The frame loop's waits (web_host.cpp's Sleep and GiveTurn). A browser may hold
// its timers back for a tenth of a second while a finger is on the screen, so a
// wait does not rest on its timer alone: the player's input ends it at once, and
// a turn handed to the browser comes back through a message, never a timer.
var TriquelWake = (function () {
    let waiting = null;  // the sleep in progress: its end(woken)
    const channel = new MessageChannel();
    const turns = [];
    channel.port1.onmessage = () => { for (const resume of turns.splice(0)) resume(0); };

    // The browser's turn: whatever it has waiting runs, then the loop goes on.
    function turn() {
        return new Promise((resolve) => {
            turns.push(resolve);
            channel.port2.postMessage(0);
        });
    }

    // Resolves to 1 when input ended the wait, 0 when the time was up.
    function sleep(ms) {
        if (!(ms > 0)) return turn();
        return new Promise((resolve) => {
            const timer = setTimeout(() => end(0), ms);
            function end(woken) {
                if (waiting !== end) return;
                waiting = null;
                clearTimeout(timer);
                resolve(woken);
            }
            waiting = end;
        });
    }

    // Input arrived: the loop takes it now rather than when its timer comes.
    function wake() {
        if (waiting) waiting(1);
    }

    return { sleep, turn, wake };
})();
