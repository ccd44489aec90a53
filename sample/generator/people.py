"""The characters: one figure in several colours, and the clips that they share."""

import json
import math

from formats import Model, write

BONES = [("Body", (0, 0.6, 0)), ("Head", (0, 1.2, 0)), ("LeftArm", (-0.33, 1.12, 0)), ("RightArm", (0.33, 1.12, 0)),
         ("LeftLeg", (-0.13, 0.6, 0)), ("RightLeg", (0.13, 0.6, 0))]
# Coat, hat and skin.
LOOKS = {"hero": ("#3568C4", "#C9433A", "#F2C49B"), "farmer": ("#4E8A5A", "#E2C069", "#C98F66"),
         "scholar": ("#8557A8", "#4A3A78", "#F0CBA8")}


def figure(coat, hat, skin):
    model = Model()
    model.lathe(coat, [(0, 0.45), (0.36, 0.45), (0.26, 0.8), (0.28, 1.12), (0, 1.24)], stretch=(1, 0.8))
    model.lathe("#E8C15A", [(0.3, 0.74), (0.28, 0.83)], stretch=(1, 0.8))
    model.box("#8A5C3A", (0, 0.8, -0.28), (0.34, 0.34, 0.18))
    model.bone = 1
    model.ball(skin, (0, 1.44, 0), 0.28, 8)
    model.lathe(hat, [(0, 1.56), (0.46, 1.55), (0.23, 1.66), (0, 2.08)])
    for x in (-0.09, 0.09):
        model.box("#2A2226", (x, 1.4, 0.245), (0.05, 0.08, 0.04))
    for side, x in enumerate((-1, 1)):
        model.bone = 2 + side
        model.lathe(coat, [(0, 0.76), (0.1, 0.76), (0.08, 1.12), (0, 1.17)], 6, (0.34 * x, 0, 0))
        model.ball(skin, (0.34 * x, 0.7, 0), 0.085, 5)
        model.bone = 4 + side
        model.box("#453C4A", (0.13 * x, 0.12, 0), (0.15, 0.48, 0.15))
        model.box("#5E3E2A", (0.13 * x, 0, 0.04), (0.18, 0.16, 0.28))
    return model


def clip(seconds, bob, arms, legs):
    """Two steps: the body rises by `bob` metres in each, and the limbs swing by so many degrees."""
    phases = [key / 16 * math.tau for key in range(17)]

    def channel(path, kind, values):
        return {"path": path, "property": kind, "times": [phase / math.tau * seconds for phase in phases], "values": values}

    channels = [channel("Body", "Position", [[0, BONES[0][1][1] + bob * math.cos(phase) ** 2, 0, 0] for phase in phases])]
    for limb, swing in (("LeftArm", arms), ("RightArm", -arms), ("LeftLeg", -legs), ("RightLeg", legs)):
        halves = [math.radians(swing) * math.sin(phase) / 2 for phase in phases]
        channels.append(channel(f"Body/{limb}", "Rotation", [[math.sin(half), 0, 0, math.cos(half)] for half in halves]))
    return json.dumps({"length": seconds, "loop": True, "channels": channels})


def generate(root):
    for name, colors in LOOKS.items():
        figure(*colors).save(root / f"actors/models/{name}.glb", BONES)
    write(root / "actors/clips/idle.anim", clip(3.5, 0.02, 5, 0))
    write(root / "actors/clips/walk.anim", clip(0.65, 0.07, 40, 38))
