#!/usr/bin/env python3
"""Writes the bundled sound effects of assets/sounds as 16-bit mono WAV files.

They are generated, not recorded, so the repository carries no third-party audio. Run it from
anywhere; it rewrites the files next to itself. The game also synthesizes effects of its own at
load time (clip names "synth:<kind>"); these files show the WAV path and give designers files to
replace.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, samples):
    with wave.open(os.path.join(HERE, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def glide(seconds, f0, f1, decay, gain):
    out, phase = [], 0.0
    n = int(seconds * RATE)
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (f0 + (f1 - f0) * t / seconds) / RATE
        out.append(gain * min(1.0, t / 0.004) * math.exp(-decay * t) * math.sin(phase))
    return out


def thud(seconds):
    rng = random.Random(3)
    out, lp = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        lp += 0.2 * ((rng.random() * 2 - 1) - lp)
        out.append(math.exp(-18 * t) * (1.2 * lp + 0.6 * math.sin(2 * math.pi * 80 * t)))
    return out


def chime():
    a = glide(0.35, 988, 988, 9, 0.4)
    b = glide(0.35, 1319, 1319, 9, 0.4)
    lag = int(0.06 * RATE)
    return [a[i] + (b[i - lag] if i >= lag else 0.0) for i in range(len(a))]


write("pop", glide(0.1, 650, 220, 28, 0.8))
write("thud", thud(0.25))
write("chime", chime())
