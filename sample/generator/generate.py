#!/usr/bin/env python3
"""Makes the sample's complete sources in a folder: a copy of ../content, with the models, pictures and sounds added."""

import math
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True

import meadow
import people
from formats import SAMPLE_RATE, clamp, mix, rgb, write_png, write_wav

# Tells a folder that this script has made, and may empty, from any other.
MARK = ".generated"


def panel(u, v):
    outside = math.hypot(max(abs(u - 0.5) - 0.2, 0), max(abs(v - 0.5) - 0.2, 0))
    return (1, 1, 1, clamp((0.3 - outside) * 48))


def portrait(u, v):
    coat, hat, skin = (rgb(color) for color in people.LOOKS["hero"])
    x, rim = abs(u - 0.5), math.hypot(u - 0.5, v - 0.5)
    color = mix(rgb("#8FC0E8"), meadow.HAZE, v)
    # Back to front; each shape is how far inside it the point lies.
    for paint, inside in ((coat, 0.33 - math.hypot(x, v - 1.04)), (skin, 0.2 - math.hypot(x, v - 0.57)),
                          (rgb("#2A2226"), 0.022 - math.hypot(x - 0.07, (v - 0.58) * 0.7)),
                          (hat, min((v - 0.1) * 0.5 - x, 0.46 - v)), (hat, 0.05 - math.hypot(x * 0.16, v - 0.45)),
                          (rgb("#EAD9A8"), rim - 0.45)):
        color = mix(color, paint, inside * 128 + 0.5)
    return (*color, clamp((0.495 - rim) * 128))


def dusk(u, v):
    color = mix(mix(rgb("#16203E"), rgb("#7A5C86"), v * 2.2), rgb("#F6B483"), (v - 0.4) * 3.5)
    color = mix(color, rgb("#FFF0CF"), clamp(1 - math.hypot((u - 0.78) * 1.78, v - 0.6) * 4) ** 3 * 2.5)
    for ridge, paint in enumerate(("#8A6A8C", "#574C75", "#2F3556", "#18223A")):
        top = 0.64 + ridge * 0.085 + 0.04 * math.sin(u * (9 - ridge) + ridge * 2.4) + 0.012 * math.sin(u * 23 + ridge)
        color = mix(color, rgb(paint), (v - top) * 200)
    return color


def pluck(semitones, seconds):
    """A note that dies away, so many semitones above middle C."""
    step, count = math.tau * 261.63 * 2 ** (semitones / 12) / SAMPLE_RATE, int(seconds * SAMPLE_RATE)
    return [(math.sin(step * at) + 0.25 * math.sin(2 * step * at)) * min(at / 80, 1) * (1 - at / count) ** 3
            for at in range(count)]


def tune():
    chords = ((-12, 0, 7, 16), (-15, 0, 4, 12), (-19, 0, 9, 17), (-17, 2, 7, 14))
    notes = [chord[string] for chord in chords for string in (0, 1, 2, 3, 2, 1, 3, 2)]
    plucks = {note: pluck(note, 1.4) for note in set(notes)}
    beat = int(0.4 * SAMPLE_RATE)
    samples = [0] * (beat * len(notes))
    for index, note in enumerate(notes):
        # The last notes ring on into the start, so the loop has no seam.
        for at, sample in enumerate(plucks[note], index * beat - len(samples)):
            samples[at] += sample * 0.16
    return samples


def main(root):
    if (root / MARK).exists():
        shutil.rmtree(root)
    elif root.exists():
        sys.exit(f"{root} exists, and was not made by this script")
    shutil.copytree(Path(__file__).resolve().parent.parent / "content", root)
    (root / MARK).touch()

    meadow.generate(root)
    people.generate(root)
    write_png(root / "uis/images/frames/panel.png", 48, 48, panel)
    write_png(root / "uis/icons/portraits/hero.png", 128, 128, portrait)
    write_png(root / "uis/rawimages/dusk.png", 480, 270, dusk)
    write_wav(root / "audio/meadow.wav", tune())
    write_wav(root / "audio/click.wav", [sample * 0.4 for sample in pluck(19, 0.09)])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: generate.py OUT_DIR")
    main(Path(sys.argv[1]))
