"""The game's sounds, synthesised: short, soft and pleasant."""

import io
import math
import struct
import wave

RATE = 22050


def _wav(samples):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 30000)) for s in samples))
    return buf.getvalue()


def _tone(freq, length, volume=0.5, attack=0.005, decay=None, shape="sine"):
    n = int(length * RATE)
    decay = decay if decay is not None else length
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-t / (decay / 4))
        phase = 2 * math.pi * freq * t
        if shape == "sine":
            v = math.sin(phase)
        else:  # a soft bell: a few partials
            v = math.sin(phase) + 0.35 * math.sin(2.76 * phase) + 0.15 * math.sin(5.4 * phase)
            v /= 1.5
        out.append(v * env * volume)
    return out


def _mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def _seq(notes, step, length, volume=0.45, shape="bell"):
    """Notes (Hz or None for a rest) every `step` seconds."""
    total = int((step * len(notes) + length) * RATE)
    out = [0.0] * total
    for k, f in enumerate(notes):
        if f is None:
            continue
        tone = _tone(f, length, volume, shape=shape)
        start = int(k * step * RATE)
        for i, v in enumerate(tone):
            if start + i < total:
                out[start + i] += v
    return out


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    octave = int(name[-1])
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (octave - 4)
    return 440.0 * 2 ** (semis / 12)


def btn():
    return _wav(_tone(880, 0.08, 0.4, attack=0.002, decay=0.05))


def coin():
    return _wav(_mix(_tone(note("B5"), 0.12, 0.35, shape="bell"),
                     [0.0] * int(0.07 * RATE) + _tone(note("E6"), 0.35, 0.35, shape="bell")))


def win():
    return _wav(_seq([note(n) for n in ["C5", "E5", "G5", "C6"]], 0.11, 0.6, 0.35))


def lose():
    return _wav(_seq([note(n) for n in ["G4", "E4", "C4"]], 0.18, 0.5, 0.35, shape="sine"))


def unlock():
    return _wav(_seq([note(n) for n in ["E5", "G5", "B5", "E6", "G6"]], 0.07, 0.5, 0.3))


def bgm():
    """Eight bars of a light loop: a bell melody over soft bass notes."""
    melody = ["E5", "G5", "A5", "G5", "E5", None, "D5", "E5",
              "G5", "A5", "C6", "A5", "G5", None, "E5", "D5",
              "C5", "E5", "G5", "E5", "D5", None, "C5", "D5",
              "E5", "G5", "E5", "D5", "C5", None, None, None]
    step = 0.25
    lead = _seq([note(n) if n else None for n in melody], step, 0.45, 0.22)
    bass = _seq([note(n) for n in ["C3", "A2", "F2", "G2"] for _ in range(2)], step * 4, 0.9, 0.25, shape="sine")
    loop = _mix(lead, bass)
    loop = loop[:int(step * len(melody) * RATE)]
    return _wav(loop)


# The swallow pop climbs a major pentatonic scale while blocks keep falling;
# the game picks the step, since the mixer cannot change a sound's pitch.
POP_STEPS = [0, 2, 4, 7, 9, 12, 14, 16]


def pop(step):
    """A soft, round drop: a sine that slides up into its note and dies away
    within a tenth of a second, quiet enough to repeat many times a second."""
    base = note("E5") * 2 ** (POP_STEPS[step] / 12)
    n = int(0.09 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = base * (0.72 + 0.28 * (1 - math.exp(-t / 0.012)))
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, t / 0.003) * math.exp(-t / 0.022)
        out.append(0.32 * env * (math.sin(phase) + 0.12 * math.sin(2 * phase)))
    return _wav(out)


def grow():
    """The hole grows: a soft whoosh that sweeps up an octave while a quick
    bell arpeggio climbs over it, done in about half a second."""
    n = int(0.42 * RATE)
    sweep, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = note("E4") * 2 ** (t / 0.3)
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, t / 0.04) * math.exp(-t / 0.16)
        sweep.append(0.22 * env * (math.sin(phase) + 0.2 * math.sin(3 * phase)))
    bells = _seq([note(n) for n in ["E5", "G#5", "B5", "E6"]], 0.06, 0.3, 0.22)
    return _wav(_mix(sweep, bells))


ALL = {"btn": btn, "grow": grow, "coin": coin, "win": win, "lose": lose, "unlock": unlock, "bgm": bgm}
for _k in range(len(POP_STEPS)):
    ALL["swallow_%d" % (_k + 1)] = (lambda k: lambda: pop(k))(_k)
