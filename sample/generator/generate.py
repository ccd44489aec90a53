#!/usr/bin/env python3
"""Makes the sample's complete sources in a folder: a copy of ../content, with the models, pictures and sounds added."""

import math
import shutil
import sys
from pathlib import Path

sys.dont_write_bytecode = True

import dialogue
import meadow
import people
import villagers
from formats import SAMPLE_RATE, clamp, mix, rgb, write_png, write_wav

# Tells a folder that this script has made, and may empty, from any other.
MARK = ".generated"


def panel(u, v):
    outside = math.hypot(max(abs(u - 0.5) - 0.2, 0), max(abs(v - 0.5) - 0.2, 0))
    return (1, 1, 1, clamp((0.3 - outside) * 48))


def portrait(u, v, sky=(rgb("#8FC0E8"), meadow.HAZE)):
    coat, hat, skin = (rgb(color) for color in people.LOOKS["hero"])
    x, rim = abs(u - 0.5), math.hypot(u - 0.5, v - 0.5)
    color = mix(*sky, v)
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


# The emoji atlas: four cells a row, the long banner across the bottom row (see misc/bundle/emoji.txt).
EMOJI_FACES = {(0, 0): "#F6C945", (1, 0): "#7FC8F0", (2, 0): "#F08A8A", (3, 0): "#B0E07A"}


def emoji(u, v):
    column, row = int(u * 4), int(v * 4)
    x, y = u * 4 - column - 0.5, v * 4 - row - 0.5
    if row == 3:
        # Three cells of a banner that reads as one picture.
        if column == 3:
            return (0, 0, 0, 0)
        inside = 0.36 - abs(y)
        stripe = mix(rgb("#D0413C"), rgb("#F3D36B"), 0.5 + 0.5 * math.sin(u * 40))
        return (*stripe, clamp(inside * 64))
    if (column, row) == (0, 1):
        # A heart.
        heart = (x * 1.2) ** 2 + (-y * 1.3 - math.sqrt(abs(x * 1.2)) * 0.45) ** 2
        return (*rgb("#E2405A"), clamp((0.16 - heart) * 60))
    if (column, row) == (1, 1):
        # A star.
        angle, radius = math.atan2(y, x), math.hypot(x, y)
        edge = 0.26 + 0.14 * math.cos(angle * 5 + math.pi / 2)
        return (*rgb("#F8D54A"), clamp((edge - radius) * 60))
    face = rgb(EMOJI_FACES.get((column, row), "#F6C945"))
    rim = math.hypot(x, y)
    color = face
    for eye in (-0.14, 0.14):
        color = mix(color, rgb("#2A2226"), (0.05 - math.hypot(x - eye, y + 0.1)) * 60)
    mouth = abs(math.hypot(x, y + 0.02) - 0.24) - 0.025
    if y > 0.05:
        color = mix(color, rgb("#2A2226"), -mouth * 60)
    return (*color, clamp((0.44 - rim) * 60))


# Damage digits, 0 to 9 and "-" in a row of cells; the glyph table is uis/fonts_bundle/damage.font. Each is drawn
# as strokes of a round pen, inside the middle of its cell, so that neighbours keep a gap that the outline does not
# close.
PEN = 0.075


def arc(cx, cy, rx, ry, start, stop, steps=24):
    """Points of an ellipse's arc, angles in degrees counterclockwise from the right, y down."""
    return [(cx + rx * math.cos(math.radians(a)), cy - ry * math.sin(math.radians(a)))
            for a in (start + (stop - start) * step / steps for step in range(steps + 1))]


def curve(a, control, b, steps=16):
    return [tuple(p * (1 - t) ** 2 + q * 2 * t * (1 - t) + r * t * t for p, q, r in zip(a, control, b))
            for t in (step / steps for step in range(steps + 1))]


LEFT, RIGHT, TOP, BOTTOM = 0.29, 0.71, 0.16, 0.84
SIX = [arc(0.5, 0.65, 0.21, 0.19, 0, 360), curve((LEFT, 0.65), (LEFT, 0.24), (0.66, TOP))]
NUMERALS = [
    [arc(0.5, 0.5, 0.21, 0.34, 0, 360)],
    [[(0.36, 0.27), (0.52, TOP), (0.52, BOTTOM)]],
    [arc(0.5, 0.35, 0.21, 0.19, 165, -30) + [(LEFT, BOTTOM), (RIGHT + 0.01, BOTTOM)]],
    [arc(0.49, 0.34, 0.19, 0.18, 155, -90) + arc(0.49, 0.67, 0.22, 0.17, 90, -155)[1:]],
    [[(0.62, BOTTOM), (0.62, TOP), (LEFT - 0.01, 0.63), (RIGHT + 0.02, 0.63)]],
    [[(RIGHT, TOP), (0.33, TOP), (0.31, 0.47)] + arc(0.5, 0.65, 0.21, 0.19, 120, -150)],
    SIX,
    [[(LEFT, TOP), (RIGHT, TOP), (0.43, BOTTOM)]],
    [arc(0.5, 0.33, 0.18, 0.17, 0, 360), arc(0.5, 0.665, 0.21, 0.175, 0, 360)],
    [[(1 - x, 1 - y) for x, y in stroke] for stroke in SIX],
    [[(0.33, 0.55), (0.67, 0.55)]],
]


def distance_to(stroke, x, y):
    best = math.inf
    for (ax, ay), (bx, by) in zip(stroke, stroke[1:]):
        dx, dy = bx - ax, by - ay
        along = clamp(((x - ax) * dx + (y - ay) * dy) / max(dx * dx + dy * dy, 1e-12))
        best = min(best, math.hypot(x - ax - dx * along, y - ay - dy * along))
    return best


def digits(u, v, pixels=32):
    cell = min(int(u * 11), 10)
    x, y = u * 11 - cell, v
    away = min(distance_to(stroke, x, y) for stroke in NUMERALS[cell])
    color = mix(rgb("#FFF2A8"), rgb("#F04A2A"), y)
    return (*color, clamp((PEN - away) * pixels + 0.5))


def mascot(u, v):
    """The bag's mascot, in parts: a blob for its body and head, then an eye, an ear and a hand."""
    x, y = u * 4, v * 2
    cell, cx, cy = (0, x / 2, y / 2) if x < 2 else (1 + int(x - 2) + 2 * int(y), (x - 2) % 1, y % 1)
    edge = 0.47 - math.hypot(cx - 0.5, cy - 0.5)
    if cell == 0:
        color = mix(rgb("#F6C27A"), rgb("#E0803A"), clamp(math.hypot(cx - 0.42, cy - 0.36) * 1.8))
    elif cell == 1:
        pupil = 0.2 - math.hypot(cx - 0.55, cy - 0.55)
        color = rgb("#2A2226") if pupil > 0 else rgb("#FFFFFF")
    elif cell == 2:
        edge = min(cy - 0.08, 0.42 - abs(cx - 0.5) - (0.92 - cy) * 0.45 - 0.05, 0.92 - cy)
        color = mix(rgb("#E0803A"), rgb("#F2A0A0"), clamp((0.3 - abs(cx - 0.5)) * 4 - (0.8 - cy) * 2))
    else:
        color = mix(rgb("#F6C27A"), rgb("#E0803A"), clamp(cy))
    return (*color, clamp(edge * 40))


def glint(u, v):
    """A four-pointed star of light that fades from its middle."""
    x, y = abs(u - 0.5) * 2, abs(v - 0.5) * 2
    rays = max(clamp(1 - x * 8) * (1 - y), clamp(1 - y * 8) * (1 - x))
    return (1, 1, 1, clamp(max(rays, clamp(1 - math.hypot(x, y) * 2.5)) ** 1.5))


def footprint(u, v):
    """A shoe's print, toes at the top: a broad sole and a heel, soft at their rims."""
    x = u - 0.5
    sole = 1 - math.hypot(x / 0.4, (v - 0.33) / 0.3)
    heel = 1 - math.hypot(x / 0.34, (v - 0.8) / 0.16)
    return (1, 1, 1, clamp(max(sole, heel) * 6) * 0.8)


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
    dialogue.generate(root)
    villagers.generate(root)
    write_png(root / "uis/images/frames/panel.png", 48, 48, panel)
    write_png(root / "uis/icons/portraits/hero.png", 128, 128, portrait)
    # The same face against a sunset, which the HUD fetches by its address in place of the packaged one.
    write_png(root / "web/portraits/hero.png", 128, 128, lambda u, v: portrait(u, v, (rgb("#F6B483"), rgb("#7A5C86"))))
    write_png(root / "uis/rawimages/dusk.png", 480, 270, dusk)
    write_png(root / "uis/emoji_atlas/emoji_tex.png", 256, 256, emoji)
    write_png(root / "uis/fonts_texture/fontatlas.png", 352, 32, digits)
    write_png(root / "uis/fonts_texture_lod1/fontatlas_lod1.png", 88, 8, lambda u, v: digits(u, v, 8))
    write_png(root / "uis/view/bag/mascot.png", 128, 64, mascot)
    write_png(root / "uis/view/bag/glint.png", 32, 32, glint)


    write_png(root / "effects2/common_template/footprint.png", 32, 64, footprint)
    write_wav(root / "audio/meadow.wav", tune())
    write_wav(root / "audio/click.wav", [sample * 0.4 for sample in pluck(19, 0.09)])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: generate.py OUT_DIR")
    main(Path(sys.argv[1]))
