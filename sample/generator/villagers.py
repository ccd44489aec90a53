"""The villager with a cape that sways on spring bones, the sword that it carries, and the crowd drawn by GPU skinning."""

from formats import Model, write
from people import BONES, clip, figure

# The cape hangs from the shoulders on a chain whose root has the name that a man's spring bones start from, below a
# skeleton root of the name that they look for.
CAPE = [("Bip001", (0, 1.1, -0.3), None), ("Bip001 Pelvis", (0, 1.1, -0.3), 6), ("Bip001 Spine", (0, 1.1, -0.3), 7),
        ("Bone107", (0, 1.1, -0.3), 8), ("Cape1", (0, 0.9, -0.34), 9), ("Cape2", (0, 0.7, -0.38), 10),
        ("Cape3", (0, 0.5, -0.42), 11)]


def villager():
    model = figure("#9C6B3A", "#3F6E4E", "#E0B48E")
    for bone, (_, (x, y, z), _) in enumerate(CAPE[3:], start=len(BONES) + 3):
        model.bone = bone
        model.box("#B23A48", (x, y - 0.2, z), (0.5, 0.2, 0.03))
    return model


def sword():
    """A blade in the right hand, skinned to a bone of the figure's name."""
    model = Model()
    model.bone = 0
    model.box("#6B4A2E", (0.34, 0.62, 0.05), (0.05, 0.1, 0.05))
    model.box("#D9DEE5", (0.34, 0.72, 0.05), (0.04, 0.04, 0.55))
    return model


def generate(root):
    villager().save(root / "actors/models/villager.glb", BONES + CAPE)
    sword().save(root / "actors/models/sword.glb", [("RightArm", (0.33, 1.12, 0))])
    write(root / "actors/clips/wave.anim", clip(1.2, 0.03, 75, 0))
