"""The pictures of the dialogue box: a square portrait of the scholar, which the box draws as a disc."""

import math

import meadow
import people
from formats import mix, rgb, write_png


def scholar(u, v):
    coat, hat, skin = (rgb(color) for color in people.LOOKS["scholar"])
    x = abs(u - 0.5)
    color = mix(rgb("#E8C98F"), meadow.HAZE, v)
    # Back to front; each shape is how far inside it the point lies.
    for paint, inside in ((coat, 0.36 - math.hypot(x, v - 1.06)), (skin, 0.21 - math.hypot(x, v - 0.6)),
                          (rgb("#2A2226"), 0.022 - math.hypot(x - 0.07, (v - 0.61) * 0.7)),
                          (rgb("#F4F0E6"), min(0.12 - math.hypot(x * 0.8, v - 0.76), v - 0.68)),
                          (hat, min((v - 0.08) * 0.55 - x, 0.47 - v)), (hat, 0.05 - math.hypot(x * 0.15, v - 0.46))):
        color = mix(color, paint, inside * 128 + 0.5)
    return color


def generate(root):
    write_png(root / "uis/icons/portraits/scholar.png", 128, 128, scholar)
