#!/usr/bin/env python3
"""Writes the Bloquerama script by playing a game in the script driver, as make_replays.sh
plays it: Eva puts each piece where a plan on a model of the well wants it (no holes,
the rightmost column kept free for rows removed together while the well is low, the
next piece looked at), watching the picture after every key as a player watches the screen. On
the way she switches the block style and looks in at the command prompt; after
PIECES pieces she tires and drops them anywhere until the well is full, then leaves
after the record table. The keys and waits sent are the script.

Usage: play_bloquerama.py BUILD-DIR SCRIPT [PIECES]"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

CLOCK = "1994-06-11 10:00:00"

# The game's shapes: a bit for each cell around the centre (column, row upwards).
OFFSETS = [(1, -1), (0, -1), (-1, -1), (1, 0), (-1, 0), (1, 1), (0, 1), (-1, 1), (2, 0), (0, 2)]
TURNS = {0x019: 0x062, 0x062: 0x098, 0x098: 0x046, 0x046: 0x019, 0x01C: 0x043, 0x043: 0x038,
         0x038: 0x0C2, 0x0C2: 0x01C, 0x068: 0x068, 0x0C8: 0x054, 0x054: 0x0C8, 0x070: 0x049,
         0x049: 0x070, 0x058: 0x052, 0x052: 0x01A, 0x01A: 0x04A, 0x04A: 0x058, 0x118: 0x242,
         0x242: 0x118}
SPAWN = [0, 0x019, 0x01C, 0x068, 0x0C8, 0x070, 0x058, 0x118]  # by kind 1-7
SPAWN_COLUMN, SPAWN_ROW = 5, 24


def cells(shape):
    return [(0, 0)] + [OFFSETS[bit] for bit in range(10) if shape >> bit & 1]


def rotations(kind):
    shapes = [SPAWN[kind]]
    while TURNS[shapes[-1]] != shapes[0]:
        shapes.append(TURNS[shapes[-1]])
    return shapes


class Well:
    """Columns 1-10, rows 1-25 upwards; the set of filled cells."""

    def __init__(self, filled=()):
        self.filled = set(filled)

    def empty(self, c, r):
        return 1 <= c <= 10 and 1 <= r <= 25 and (c, r) not in self.filled

    def fits(self, shape, c, r):
        return all(self.empty(c + dc, r + dr) for dc, dr in cells(shape))

    def rest(self, shape, c, r):
        while all(self.empty(c + dc, r + dr - 1) for dc, dr in cells(shape)):
            r -= 1
        return r

    def locked(self, shape, c, r):
        """The well with the piece in it and its full rows removed, and how many went."""
        filled = self.filled | {(c + dc, r + dr) for dc, dr in cells(shape) if r + dr <= 25}
        removed = 0
        for row in range(25, 0, -1):
            if all((column, row) in filled for column in range(1, 11)):
                removed += 1
                filled = {(cc, rr - (rr > row)) for cc, rr in filled if rr != row}
        return Well(filled), removed

    def heights(self):
        return [max([r for cc, r in self.filled if cc == c], default=0) for c in range(1, 11)]


def placements(well, kind):
    """Every (shape, column, row at rest) from the spawn a row down: turns, steps, the drop."""
    shape, r, found = SPAWN[kind], SPAWN_ROW - 1, []
    if not well.fits(shape, SPAWN_COLUMN, SPAWN_ROW):
        return found
    for turn in rotations(kind):
        if not well.fits(turn, SPAWN_COLUMN, r):
            break
        for step in (-1, 1):
            c = SPAWN_COLUMN if step < 0 else SPAWN_COLUMN + 1
            while well.fits(turn, c, r):
                found.append((turn, c, well.rest(turn, c, r)))
                c += step
    return found


def cost(well, removed):
    h = well.heights()
    holes = sum(1 for c in range(1, 11) for r in range(1, h[c - 1]) if (c, r) not in well.filled)
    tall = max(h)
    score = 60 * holes + 3 * sum(h[:9]) + 2 * sum(abs(a - b) for a, b in zip(h[:8], h[1:9]))
    if tall < 12:
        return score + 30 * h[9] - (0, 0, 150, 300, 600)[removed]
    return score + 4 * tall * tall - 100 * removed


def plan(well, kind, next_kind):
    def after(p):
        w, removed = well.locked(*p)
        later = [cost(*w.locked(*q)) for q in placements(w, next_kind)]
        return 0.3 * cost(w, removed) + min(later, default=10000)
    return min(placements(well, kind), key=after, default=None)


def read_shot(path):
    """The colour numbers of the driver's shot (4-bit indexed), row by row."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IHDR":
            width, height = struct.unpack(">II", data[at + 8:at + 16])
        elif kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw, stride, rows = zlib.decompress(idat), width // 2, []
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(1, stride):
                line[i] = (line[i] + line[i - 1]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind:
            for i in range(stride):
                a, b, c = line[i - 1] if i else 0, previous[i], previous[i - 1] if i else 0
                p = a + b - c
                paeth = a if abs(p - a) <= min(abs(p - b), abs(p - c)) else b if abs(p - b) <= abs(p - c) else c
                line[i] = (line[i] + ((a + b) // 2 if kind == 3 else paeth)) & 255
        rows.append(bytes(line))
        previous = line
    return lambda x, y: rows[y][x // 2] >> (4 * (1 - x % 2)) & 15


class Player:
    def __init__(self, build, game_dir, seed=1994):
        self.shot = os.path.join(game_dir, "..", "look.png")
        self.script, self.rng, self.well = [], random.Random(seed), Well()
        self.driver = subprocess.Popen([os.path.join(build, "triquel-script"), "--clock", CLOCK, "-"], cwd=game_dir,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(self, *lines):
        self.script += lines
        self.driver.stdin.write("".join(line + "\n" for line in lines))
        self.driver.stdin.flush()

    def press(self, key, fastest=110, slowest=180):
        self.send("key " + key, "wait %d" % self.rng.randint(fastest, slowest))

    def look(self):
        """The picture once what was sent has played, and whether the game is in play."""
        self.driver.stdin.write("shot %s\nreading\n" % self.shot)
        self.driver.stdin.flush()
        for line in self.driver.stdout:
            if line.startswith("reading: "):
                return read_shot(self.shot), line.startswith("reading: play")
        raise RuntimeError("the script driver ended")

    def falling(self, picture, well, kind):
        """Where the picture shows the piece of kind over well: (shape, column, row) or None."""
        shown = {(c, r) for c in range(1, 11) for r in range(1, 26) if picture(202 + 16 * c, 452 - 16 * r)}
        extra = shown - well.filled
        if not extra or not well.filled <= shown:
            return None
        for shape in rotations(kind):
            (ec, er), (dc, dr) = min(extra), min(cells(shape))
            if {(ec - dc + c, er - dr + r) for c, r in cells(shape)} == extra:
                return shape, ec - dc, er - dr
        return None

    def watch(self, kind, next_kind, seen, locking):
        """("falling", where) while the piece falls; ("locked", rows removed, picture) once the
        next shows (surely so after a drop that found it resting); None when the game is over."""
        for _ in range(100):
            picture, playing = self.look()
            if not playing:
                return None
            if not locking and (now := self.falling(picture, self.well, kind)):
                return "falling", now
            if seen:
                s, c, r = seen
                after, removed = self.well.locked(s, c, self.well.rest(s, c, r))
                if self.falling(picture, after, next_kind):
                    self.well = after
                    return "locked", removed, picture
            self.send("wait 20")
        raise RuntimeError("the piece is not where the plan has it")

    def play_piece(self, kind, next_kind, tired):
        """Takes the piece to its place and drops it: (rows removed, the picture after), or None
        at the game's end."""
        goal = self.rng.choice(placements(self.well, kind) or [None]) if tired else plan(self.well, kind, next_kind)
        shape, column, _ = goal or (SPAWN[kind], SPAWN_COLUMN, 0)
        self.send("wait %d" % self.rng.randint(150, 400))
        seen, locking = None, False
        while (state := self.watch(kind, next_kind, seen, locking)) and state[0] == "falling":
            s, c, r = seen = state[1]
            step, resting = (column > c) - (column < c), r == self.well.rest(s, c, r)
            if r >= SPAWN_ROW and not resting:
                self.press("Space")  # out of the top first, where a turn may not fit
            elif s != shape and self.well.fits(TURNS[s], c, r):
                self.press("k")
            elif s == shape and step and self.well.fits(s, c + step, r):
                self.press("l" if step > 0 else "j")
            elif s != shape or step:
                self.press("Space")  # in the way: a row down, and again (or it rests there)
            else:
                self.press("Space", 90, 130)  # down to the bottom, and the press that finds it resting
            locking = resting and self.script[-2] == "key Space"
        return state and state[1:]


def preview_kind(picture):
    shape = sum(1 << bit for bit, (dc, dr) in enumerate(OFFSETS) if picture(83 + 16 * dc, 380 - 16 * dr))
    return SPAWN.index(shape) if shape in SPAWN and picture(83, 380) else None


def main():
    build, script = os.path.abspath(sys.argv[1]), sys.argv[2]
    careful = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    work = tempfile.mkdtemp()
    try:
        game_dir = os.path.join(work, "game")
        shutil.copytree(os.path.join(build, "game"), game_dir, symlinks=True)
        eva = Player(build, game_dir)
        eva.send("wait 200", "key B", "wait 400", "type Eva", "wait 300", "key Enter", "wait 150")
        picture, _ = eva.look()
        kind = next(k for k in range(1, 8) if eva.falling(picture, eva.well, k))
        next_kind, pieces, rows = preview_kind(picture), 0, []
        while True:
            if pieces == 6:
                eva.send("key c", "wait 300")
            if pieces == 14:
                # Typed a word at a time: the key buffer holds 15 keys.
                eva.send("key Q", "wait 400", "type echo", "wait 250", "type  hola;", "wait 300", "type  sleep 1",
                         "wait 200", "key Enter", "wait 1500", "type exit", "wait 200", "key Enter", "wait 600")
            played = eva.play_piece(kind, next_kind, pieces >= careful)
            if played is None:
                break
            pieces += 1
            if played[0]:
                rows.append(played[0])
            kind, next_kind = next_kind, preview_kind(played[1])
        # Game Over: a key for the record table, and no other game.
        eva.send("wait 1500", "key Space", "wait 2500", "key n", "wait 1000")
        eva.driver.stdin.close()
        eva.driver.wait()
    finally:
        shutil.rmtree(work)
    with open(script, "w") as f:
        f.write("".join(line + "\n" for line in eva.script))
    print("%s: %d pieces placed, rows removed %s" % (os.path.basename(script), pieces, " ".join(map(str, rows))))


if __name__ == "__main__":
    main()
