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


def pony():
    """A mount with its saddle 0.75 m up, facing +z."""
    model = Model()
    model.box("#9A6B45", (0, 0.45, 0), (0.5, 0.42, 1.1))
    for x in (-0.16, 0.16):
        for z in (-0.4, 0.4):
            model.box("#7A5134", (x, 0, z), (0.13, 0.47, 0.13))
    model.box("#9A6B45", (0, 0.75, 0.6), (0.26, 0.5, 0.3))
    model.box("#3E2A20", (0, 1.05, 0.72), (0.22, 0.22, 0.42))
    model.box("#3E2A20", (0, 0.7, 0.43), (0.08, 0.5, 0.12))
    model.box("#C9433A", (0, 0.87, -0.05), (0.54, 0.06, 0.46))
    return model


def spark(color):
    """A small glowing star, for what flies and for where it lands."""
    model = Model("glowing")
    model.ball(color, (0, 0, 0), 0.16, 6)
    for axis in ((0.28, 0, 0), (0, 0.28, 0), (0, 0, 0.28)):
        model.lathe(color, [(0, -0.05), (0.05, 0), (0, 0.05)], 4, axis)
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
    pony().save(root / "actors/models/pony.glb")
    spark("#FFC857").save(root / "actors/models/bolt.glb")
    spark("#FF7A3D").save(root / "actors/models/burst.glb")
    write(root / "actors/clips/idle.anim", clip(3.5, 0.02, 5, 0))
    write(root / "actors/clips/walk.anim", clip(0.65, 0.07, 40, 38))
