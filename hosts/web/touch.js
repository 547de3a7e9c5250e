"use strict";
// A finger or a pen on the picture as the mouse: a tap is a left click where
// it touched, a press held still for a moment is a right click (with a short
// vibration), and one that moves carries the pointer, pressing the left
// button until it comes up. The mouse itself keeps page.js's handlers.
// The first touch also switches the page to its touch layout.
var TriquelTouch = (function () {
    const canvas = document.getElementById("canvas");
    const LongPressMs = 400;
    const SlopPx = 10;  // CSS pixels a finger may wander and still tap
    const { Left, Right } = TriquelCodes.button;
    const PageEvent = TriquelCodes.event;
    const log = { taps: 0, longPresses: 0, drags: 0 };
    let finger = null;  // { id, x, y, startX, startY, button, timer }

    const listeners = [];
    function touchLayout(on) {
        if (document.body.classList.contains("touch") === on) return;
        document.body.classList.toggle("touch", on);
        for (const listener of listeners) listener(on);
        window.dispatchEvent(new Event("resize"));  // the picture is fitted again
    }
    // A phone or tablet without a mouse starts in the touch layout; a desktop
    // switches to it at its first touch.
    if (window.matchMedia && matchMedia("(hover: none) and (pointer: coarse)").matches) touchLayout(true);
    window.addEventListener("pointerdown", (e) => {
        if (e.pointerType === "touch") touchLayout(true);
    }, { capture: true, passive: true });

    const push = (type, data) => TriquelPage.events.push({ type, data });
    const press = (button, x, y) => push(PageEvent.MouseButton, [x, y, button, 1]);
    const release = (button, x, y) => push(PageEvent.MouseButton, [x, y, button, 0]);

    function cancelTimer() {
        if (finger && finger.timer) clearTimeout(finger.timer);
        if (finger) finger.timer = 0;
    }

    canvas.addEventListener("pointerdown", (e) => {
        if (e.pointerType === "mouse") return;
        e.preventDefault();  // no mouse events after it, no focus moved, no selection
        TriquelPage.startAudio();
        if (finger) return;  // one finger at a time: a second one is ignored
        const [x, y] = TriquelPage.position(e);
        finger = { id: e.pointerId, x, y, startX: e.clientX, startY: e.clientY, button: 0, timer: 0 };
        canvas.setPointerCapture(e.pointerId);
        push(PageEvent.MouseMove, [x, y, 0, 0]);
        // A pen's barrel button is a right click at once.
        if (e.button === 2 || (e.buttons & 2)) {
            finger.button = Right;
            press(Right, x, y);
            return;
        }
        finger.timer = setTimeout(() => {
            finger.timer = 0;
            finger.button = Right;
            ++log.longPresses;
            if (navigator.vibrate) navigator.vibrate(30);
            press(Right, finger.x, finger.y);
        }, LongPressMs);
    });

    canvas.addEventListener("pointermove", (e) => {
        if (!finger || e.pointerId !== finger.id) return;
        e.preventDefault();
        [finger.x, finger.y] = TriquelPage.position(e);
        if (!finger.button && Math.hypot(e.clientX - finger.startX, e.clientY - finger.startY) > SlopPx) {
            // Moved before the long press: the left button goes down where it touched.
            cancelTimer();
            finger.button = Left;
            ++log.drags;
            const [x, y] = TriquelPage.position({ clientX: finger.startX, clientY: finger.startY });
            press(Left, x, y);
        }
        push(PageEvent.MouseMove, [finger.x, finger.y, 0, 0]);
    });

    function lift(e) {
        if (!finger || e.pointerId !== finger.id) return;
        e.preventDefault();
        // Sound may start only on a finger's lift in some browsers, not on its touch.
        TriquelPage.startAudio();
        cancelTimer();
        const [x, y] = e.type === "pointercancel" ? [finger.x, finger.y] : TriquelPage.position(e);
        if (finger.button) {
            release(finger.button, x, y);
        } else if (e.type !== "pointercancel") {
            ++log.taps;
            press(Left, x, y);
            release(Left, x, y);
        }
        finger = null;
    }
    canvas.addEventListener("pointerup", lift);
    canvas.addEventListener("pointercancel", lift);
    // Nothing of the browser's own on the picture: no menu, no drag, no selection.
    for (const type of ["contextmenu", "selectstart", "dragstart"])
        canvas.addEventListener(type, (e) => e.preventDefault());

    return {
        log,
        // listener(on) hears each switch of the layout.
        onLayout(listener) { listeners.push(listener); },
        touchLayout,
    };
})();
