"use strict";
// A board of cells under a finger (Dinamitorio's; the program says where its cells
// are, through cells()). Where a cell is smaller than a fingertip, a touch on the
// board opens the loupe: the cells around it, magnified, near the finger; there a tap
// steps on a cell and a long press, drawn as a ring closing round it, flags it. Where
// the cells are large enough, the same happens on the board itself. The "banderas" key
// swaps tap and long press. A second finger cancels the first one's touch. The game
// gets what a mouse would give it: the pointer at the cell's centre and a click.
var TriquelBoard = (function () {
    const canvas = document.getElementById("canvas");
    const LongPressMs = 400;
    const SlopPx = 10;        // CSS pixels a finger may wander and still tap
    const FingerPx = 24;      // cells smaller than this are aimed at in the loupe
    const LoupeCellPx = 44;   // a cell's size in the loupe
    const Across = 5;         // cells across and down the loupe
    const Gap = 24;           // between the finger and the loupe
    const { Left, Right } = TriquelCodes.button;
    const PageEvent = TriquelCodes.event;
    const log = { steps: 0, flags: 0, cancelled: 0, opened: 0 };

    const loupe = document.createElement("canvas");
    loupe.id = "loupe";
    loupe.hidden = true;
    loupe.setAttribute("aria-hidden", "true");
    document.body.append(loupe);
    const loupeContext = loupe.getContext("2d");

    const flagKey = document.createElement("button");
    flagKey.type = "button";
    flagKey.id = "flag-mode";
    flagKey.className = "key long";
    flagKey.setAttribute("aria-label", "Los toques ponen banderas");
    flagKey.setAttribute("aria-pressed", "false");
    flagKey.append("⚑");
    const caption = document.createElement("small");
    caption.textContent = "banderas";
    flagKey.append(caption);

    let grid = null;          // { left, top, size, columns, rows } in the picture's pixels
    let flagging = false;     // the key's setting: a tap flags, a long press steps
    let finger = null;        // { id, startX, startY, x, y, on, timer, startedAt, long, cancelled }
    let shown = null;         // the loupe's cells: { column, row, across, down }
    let drawing = 0;

    // The frame a replay plays in takes no aim: its game is the replay's.
    const watched = new URLSearchParams(location.search).has("ver") && window.parent !== window;
    const active = () => grid !== null && !watched && document.body.classList.contains("touch");
    const pictureBox = () => canvas.getBoundingClientRect();
    const cellCss = () => grid.size * pictureBox().width / 640;
    const needsLoupe = () => cellCss() < FingerPx;

    // The cell of the board under a point of the page, or null; a finger that lands just
    // off the board's edge (within a finger's spread, and less than a cell) means the edge's cell.
    function boardCell(x, y) {
        const r = pictureBox();
        const scale = r.width / 640;
        const margin = Math.min(SlopPx + 2, grid.size * scale - 1) / scale;
        const gx = (x - r.left) / scale, gy = (y - r.top) / scale;
        const within = (v, from, count) => v >= from - margin && v < from + count * grid.size + margin;
        if (!within(gx, grid.left, grid.columns) || !within(gy, grid.top, grid.rows)) return null;
        const clamp = (v, count) => Math.max(0, Math.min(count - 1, v));
        return { column: clamp(Math.floor((gx - grid.left) / grid.size), grid.columns),
                 row: clamp(Math.floor((gy - grid.top) / grid.size), grid.rows) };
    }

    function loupeCell(x, y) {
        const r = loupe.getBoundingClientRect();
        const column = shown.column + Math.floor((x - r.left) / (r.width / shown.across));
        const row = shown.row + Math.floor((y - r.top) / (r.height / shown.down));
        const inside = column >= shown.column && row >= shown.row &&
            column < shown.column + shown.across && row < shown.row + shown.down;
        return inside ? { column, row } : null;
    }

    // Where the cell's centre is on the page: in the loupe while it shows the cell, else on the picture.
    function cellCentre(column, row) {
        if (shown && column >= shown.column && row >= shown.row &&
            column < shown.column + shown.across && row < shown.row + shown.down) {
            const r = loupe.getBoundingClientRect();
            const w = r.width / shown.across, h = r.height / shown.down;
            return [r.left + (column - shown.column + 0.5) * w, r.top + (row - shown.row + 0.5) * h];
        }
        const r = pictureBox();
        return [r.left + (grid.left + (column + 0.5) * grid.size) * r.width / 640,
                r.top + (grid.top + (row + 0.5) * grid.size) * r.height / 480];
    }

    function act(cell, flag) {
        const x = grid.left + cell.column * grid.size + (grid.size >> 1);
        const y = grid.top + cell.row * grid.size + (grid.size >> 1);
        const button = flag ? Right : Left;
        TriquelPage.events.push({ type: PageEvent.MouseMove, data: [x, y, 0, 0] });
        TriquelPage.events.push({ type: PageEvent.MouseButton, data: [x, y, button, 1] });
        TriquelPage.events.push({ type: PageEvent.MouseButton, data: [x, y, button, 0] });
        if (flag) ++log.flags;
        else ++log.steps;
    }

    // The loupe near the finger at (x, y), showing the cells round this one.
    function open(cell, x, y) {
        const across = Math.min(Across, grid.columns), down = Math.min(Across, grid.rows);
        const clamp = (v, low, high) => Math.max(low, Math.min(high, v));
        shown = { column: clamp(cell.column - (across >> 1), 0, grid.columns - across),
                  row: clamp(cell.row - (down >> 1), 0, grid.rows - down), across, down };
        const w = across * LoupeCellPx, h = down * LoupeCellPx;
        const ratio = window.devicePixelRatio || 1;
        loupe.width = Math.round(w * ratio);
        loupe.height = Math.round(h * ratio);
        loupe.style.width = w + "px";
        loupe.style.height = h + "px";
        // Above the finger, else below it, else beside it: never under it.
        const room = (left, top) => left >= 0 && top >= 0 && left + w <= innerWidth && top + h <= innerHeight;
        const centredX = clamp(x - w / 2, 4, innerWidth - w - 4), centredY = clamp(y - h / 2, 4, innerHeight - h - 4);
        const places = [[centredX, y - Gap - h], [centredX, y + Gap], [x + Gap, centredY], [x - Gap - w, centredY]];
        const [left, top] = places.find(([l, t]) => room(l, t)) || places[0];
        loupe.style.left = clamp(left, 0, innerWidth - w) + "px";
        loupe.style.top = clamp(top, 0, innerHeight - h) + "px";
        loupe.hidden = false;
        ++log.opened;
        if (!drawing) drawing = requestAnimationFrame(draw);
    }

    function close() {
        shown = null;
        loupe.hidden = true;
    }

    // The loupe's cells as the picture shows them, the cell under the finger framed and,
    // while a press is held, the ring that closes when the press becomes the other action.
    function draw(now) {
        drawing = 0;
        if (!shown || !grid) return;
        const ratio = loupe.width / (shown.across * LoupeCellPx);
        const cell = LoupeCellPx * ratio;
        loupeContext.imageSmoothingEnabled = false;
        loupeContext.drawImage(TriquelPage.exactCanvas(), grid.left + shown.column * grid.size, grid.top + shown.row * grid.size,
                               shown.across * grid.size, shown.down * grid.size, 0, 0, loupe.width, loupe.height);
        const under = finger && !finger.cancelled && finger.on === "loupe" ? loupeCell(finger.x, finger.y) : null;
        if (under) {
            const x = (under.column - shown.column) * cell, y = (under.row - shown.row) * cell;
            loupeContext.lineWidth = 3 * ratio;
            loupeContext.strokeStyle = "#ff5";
            loupeContext.strokeRect(x + loupeContext.lineWidth / 2, y + loupeContext.lineWidth / 2,
                                    cell - loupeContext.lineWidth, cell - loupeContext.lineWidth);
            if (finger.timer || finger.long) {
                const share = finger.long ? 1 : Math.min(1, (now - finger.startedAt) / LongPressMs);
                loupeContext.beginPath();
                loupeContext.arc(x + cell / 2, y + cell / 2, cell * 0.42, -Math.PI / 2, -Math.PI / 2 + share * 2 * Math.PI);
                loupeContext.lineWidth = 4 * ratio;
                loupeContext.strokeStyle = flagging ? "#fff" : "#f33";  // becoming a step, a flag
                loupeContext.stroke();
            }
        }
        drawing = requestAnimationFrame(draw);
    }

    function cancelTimer() {
        if (finger && finger.timer) clearTimeout(finger.timer);
        if (finger) finger.timer = 0;
    }

    function cancel() {
        cancelTimer();
        finger.cancelled = true;
        ++log.cancelled;
    }

    function begin(e, on) {
        e.preventDefault();
        e.stopImmediatePropagation();
        TriquelPage.startAudio();
        (on === "loupe" ? loupe : canvas).setPointerCapture(e.pointerId);
        finger = { id: e.pointerId, startX: e.clientX, startY: e.clientY, x: e.clientX, y: e.clientY, on,
                   timer: 0, startedAt: performance.now(), long: false, cancelled: false };
        // A long press acts where the cell is under the finger: in the loupe, or on a board of large cells.
        if (on === "loupe" || !needsLoupe()) {
            finger.timer = setTimeout(() => {
                finger.timer = 0;
                const cell = on === "loupe" ? loupeCell(finger.x, finger.y) : boardCell(finger.x, finger.y);
                if (!cell) return;
                finger.long = true;
                if (navigator.vibrate) navigator.vibrate(30);
                act(cell, !flagging);
            }, LongPressMs);
        }
    }

    // Every finger that comes down passes here first.
    window.addEventListener("pointerdown", (e) => {
        if (e.pointerType === "mouse") return;
        if (finger) {  // a second finger: the first one's touch is called off
            if (!finger.cancelled) cancel();
            e.preventDefault();
            e.stopImmediatePropagation();
            return;
        }
        if (!active()) return;
        if (e.target === loupe && shown) return begin(e, "loupe");
        if (e.target === canvas && boardCell(e.clientX, e.clientY)) return begin(e, "board");
        if (e.target !== flagKey) close();  // elsewhere: the loupe goes, and the touch is the page's
    }, { capture: true });

    function moved(e) {
        if (!finger || e.pointerId !== finger.id) return;
        e.preventDefault();
        finger.x = e.clientX;
        finger.y = e.clientY;
        if (Math.hypot(e.clientX - finger.startX, e.clientY - finger.startY) > SlopPx) cancelTimer();
    }

    function lift(e) {
        if (!finger || e.pointerId !== finger.id) return;
        e.preventDefault();
        const was = finger;
        finger = null;
        if (was.timer) clearTimeout(was.timer);
        if (was.cancelled || e.type === "pointercancel" || !grid) return;
        if (was.on === "loupe") {
            const cell = loupeCell(e.clientX, e.clientY);
            if (!was.long && cell) act(cell, flagging);
            close();
            return;
        }
        const cell = boardCell(e.clientX, e.clientY);
        if (!cell) return;
        if (needsLoupe()) open(cell, e.clientX, e.clientY);
        else if (!was.long) act(cell, flagging);
    }
    for (const element of [canvas, loupe]) {
        element.addEventListener("pointermove", moved);
        element.addEventListener("pointerup", lift);
        element.addEventListener("pointercancel", lift);
        element.addEventListener("contextmenu", (e) => e.preventDefault());
    }

    // The setting shows on the key and round the picture itself.
    function setFlagging(on) {
        flagging = on;
        flagKey.classList.toggle("held", on);
        flagKey.setAttribute("aria-pressed", String(on));
        document.body.classList.toggle("flagging", on);
    }
    // Like the other keys, it acts on a finger that comes down on it: a touch that began on
    // a key that gave way to it (the menu's D, held or tapped as the board came) does nothing.
    flagKey.addEventListener("pointerdown", (e) => {
        e.preventDefault();  // the focus stays where it is
        setFlagging(!flagging);
    });
    flagKey.addEventListener("click", (e) => { if (e.detail === 0) setFlagging(!flagging); });  // keyboard, screen reader

    // The key stays among the left thumb's while there is a board, whatever else they show,
    // at the top of them, where none of the menu's keys was.
    const keysLeft = document.getElementById("keys-left");
    function placeKey() {
        keysLeft.classList.toggle("board", grid !== null);
        if (grid && flagKey.parentNode !== keysLeft) keysLeft.prepend(flagKey);
        else if (!grid && flagKey.parentNode) flagKey.remove();
    }
    new MutationObserver(placeKey).observe(keysLeft, { childList: true });
    TriquelTouch.onLayout((on) => { if (!on) close(); });

    return {
        log,
        // The program's cells, or null when the screen has none.
        cells(cells) {
            if (JSON.stringify(cells) !== JSON.stringify(grid)) close();
            grid = cells;
            if (!grid) {
                close();
                setFlagging(false);
            }
            placeKey();
        },
        cellCentre,
        // For the tests: whether a touch on the board opens the loupe.
        aimsInLoupe: () => active() && needsLoupe(),
        flagging: () => flagging,
        loupeOpen: () => shown !== null,
    };
})();
