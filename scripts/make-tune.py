#!/usr/bin/env python3
"""Writes the game's module tune: a 4-channel ProTracker module ("M.K.") with synthesised samples.

Two patterns of 32 rows over the chords C, Am, F, G: a lead arpeggio, a bass line, a kick and a
hi-hat. The song loops back to its start. Usage: make-tune.py OUTPUT.mod
"""

import math
import random
import struct
import sys

ROWS = 32  # rows played per pattern (a pattern break ends each one early)

# ProTracker periods, finetune 0, octaves 1 to 3.
NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]


def period(note):
    """'C-2', 'A#1' ... to an Amiga period."""
    name, octave = note[:-1].rstrip("-"), int(note[-1])
    return PERIODS[(octave - 1) * 12 + NOTE_NAMES.index(name)]


def to_bytes(values):
    """Floats in -1..1 to signed 8-bit sample bytes."""
    return bytes((max(-128, min(127, round(v * 127))) & 0xFF) for v in values)


def cycle(shape, length):
    out = []
    for i in range(length):
        t = i / length
        if shape == "pulse":  # a soft pulse: a square with rounded edges
            out.append(math.tanh(6 * math.sin(2 * math.pi * t)) * 0.6)
        elif shape == "triangle":
            out.append((4 * t - 1 if t < 0.5 else 3 - 4 * t) * 0.8)
    return out


def kick(length=2400):
    out, phase = [], 0.0
    for i in range(length):
        f = 0.02 + 0.06 * math.exp(-i / 300)  # a falling pitch, in cycles per sample
        phase += f
        out.append(math.sin(2 * math.pi * phase) * math.exp(-i / 900))
    return out


def hihat(length=700):
    rnd = random.Random(1)
    out, prev = [], 0.0
    for i in range(length):
        n = rnd.uniform(-1, 1)
        out.append((n - prev) * 0.5 * math.exp(-i / 150))  # differenced noise: bright
        prev = n
    return out


# name, data, looped, volume (0..64)
SAMPLES = [
    ("lead", cycle("pulse", 32), True, 40),
    ("bass", cycle("triangle", 64), True, 56),
    ("kick", kick(), False, 64),
    ("hat", hihat(), False, 36),
]

CHORDS = [("C", ["C-2", "E-2", "G-2", "C-3"], "C-1"),
          ("Am", ["A-1", "C-2", "E-2", "A-2"], "A-1"),
          ("F", ["F-1", "A-1", "C-2", "F-2"], "F-1"),
          ("G", ["G-1", "B-1", "D-2", "G-2"], "G-1")]


def cell(note=None, sample=0, effect=0, param=0):
    p = period(note) if note else 0
    return bytes([(sample & 0xF0) | (p >> 8), p & 0xFF, ((sample & 0x0F) << 4) | effect, param])


def pattern(chords):
    """32 rows: two chords of 16 rows each."""
    rows = []
    for half, (_, arp, root) in enumerate(chords):
        for r in range(16):
            row = half * 16 + r
            lead = cell(arp[r % 4], 1) if r % 2 == 0 else cell()
            if r == 0:
                bass = cell(root, 2)
            elif r == 8:
                bass = cell(root.replace("1", "2"), 2)
            else:
                bass = cell()
            drum = cell("C-2", 3) if r % 4 == 0 else cell()
            if row == ROWS - 1:
                hat = cell(None, 0, 0xD, 0)  # pattern break: the next pattern starts at row 0
            else:
                hat = cell("C-3", 4) if r % 4 == 2 else cell()
            rows.append(lead + bass + drum + hat)
    rows += [bytes(16)] * (64 - len(rows))  # never reached
    return b"".join(rows)


def main():
    out = bytearray()
    out += b"zimbrok tune".ljust(20, b"\0")
    datas = []
    for i in range(31):
        if i < len(SAMPLES):
            name, values, looped, volume = SAMPLES[i]
            data = to_bytes(values)
            if len(data) % 2:
                data += b"\0"
            words = len(data) // 2
            repeat, replen = (0, words) if looped else (0, 1)
            out += name.encode().ljust(22, b"\0")
            out += struct.pack(">HBBHH", words, 0, volume, repeat, replen)
            datas.append(data)
        else:
            out += bytes(22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    orders = [0, 1]
    out += bytes([len(orders), 127])
    out += bytes(orders + [0] * (128 - len(orders)))
    out += b"M.K."
    out += pattern(CHORDS[0:2])
    out += pattern(CHORDS[2:4])
    for data in datas:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
