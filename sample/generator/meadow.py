"""The meadow: its ground, what stands on it, its sky and the grid of where one can walk."""

import json
import math
import random

from formats import Model, clamp, mix, rgb, write, write_png

HALF_SIDE, TILE, STEP = 80, 40, 2
# The grid has a cell for each metre, and the origin in its middle.
GRID_REACH = 48
POND, POND_RADIUS, WATER_LEVEL = (15, 9), 7.5, -0.5
HAZE = rgb("#F3D9BC")


def pond_distance(x, z):
    return math.hypot(x - POND[0], z - POND[1])


def path_distance(x, z):
    return min(abs(x - 4 * math.sin(z / 9)), math.hypot(x, z) - 4.5)


def height(x, z):
    away = math.hypot(x, z)
    rolling = math.sin(x / 9 + 1) * math.cos(z / 11) + 0.5 * math.sin(x / 4.3 - z / 5.1)
    return rolling * clamp((away - 12) / 30) * 1.8 + clamp((away - 40) / 50) * 5 - 1.6 * clamp(1.6 - pond_distance(x, z) / 4.5)


def ground(left, near, dice):
    def corner(x, z):
        x, z = x + 0.5 * math.sin(x * 12.9 + z * 7.8), z + 0.5 * math.sin(x * 3.9 - z * 11.3)
        return (x, height(x, z), z)

    model = Model()
    for x in range(left, left + TILE, STEP):
        for z in range(near, near + TILE, STEP):
            a, b, c, d = corner(x, z), corner(x, z + STEP), corner(x + STEP, z + STEP), corner(x + STEP, z)
            for face in ((a, b, c), (a, c, d)):
                mid_x, _, mid_z = (sum(parts) / 3 for parts in zip(*face))
                patch = 0.4 + 0.3 * math.sin(mid_x / 6) * math.sin(mid_z / 7) + dice.uniform(0, 0.22)
                bare = max(2.1 - path_distance(mid_x, mid_z), 7.2 - pond_distance(mid_x, mid_z))
                sand = mix(rgb("#C9A978"), rgb("#D8BC8A"), dice.random())
                # Under the pond's water, the rain falls on the water and not on its bed.
                model.material = "pond_bed" if pond_distance(mid_x, mid_z) < POND_RADIUS + STEP else "painted"
                model.triangle(*face, mix(mix(rgb("#4F8F45"), rgb("#9DBB55"), patch), sand, bare))
    return model


def pine():
    model = Model()
    model.lathe("#6B4A32", [(0.3, -0.5), (0.2, 1.4)], 5)
    for tier, color in enumerate(("#2C6648", "#35784F", "#438A55")):
        model.lathe(color, [(0, 0), (1.7 - tier * 0.42, 0), (0, 2.3 - tier * 0.2)], 7, (0, 1.1 + tier * 1.15, 0))
    return model


def leafy_tree(dark, light):
    model = Model()
    model.lathe("#75523A", [(0.36, -0.5), (0.22, 0.7), (0.18, 2.6)], 5)
    for color, at, radius in ((light, (0, 3.5, 0), 1.6), (dark, (1.1, 2.7, 0.3), 1.1), (dark, (-0.9, 2.8, -0.5), 1.15)):
        model.ball(color, at, radius, squash=0.85)
    return model


def rock():
    model = Model()
    model.ball("#94949B", (0, 0.15, 0), 0.75, 5, 0.7)
    model.ball("#A9A7A6", (0.7, 0.05, 0.3), 0.4, 5, 0.8)
    return model


def flowers(color, dice):
    model = Model()
    for _ in range(7):
        x, z, tall = dice.uniform(-0.9, 0.9), dice.uniform(-0.9, 0.9), dice.uniform(0.25, 0.45)
        model.lathe("#4C8F3E", [(0.06, -0.1), (0, tall)], 3, (x, 0, z))
        model.lathe(color, [(0, -0.05), (0.11, 0.02), (0, 0.06)], 5, (x, tall, z))
    return model


def grass(dice):
    model = Model()
    for _ in range(6):
        x, z, tall = dice.uniform(-0.3, 0.3), dice.uniform(-0.3, 0.3), dice.uniform(0.2, 0.42)
        model.lathe(dice.choice(("#5E9B45", "#6FA84B", "#86B653")), [(0.05, -0.05), (0, tall)], 3, (x, 0, z))
    return model


def cottage(roof):
    model = Model()
    model.lathe("#8C8A8C", [(2.55, -1), (2.5, 0.45), (0, 0.45)])
    model.lathe("#F2E3C6", [(2.35, 0.45), (2.25, 2.7)])
    model.lathe(roof, [(0, 2.6), (3.1, 2.5), (1.5, 4.1), (0, 6)])
    model.box("#8C8A8C", (1.3, 3.4, -0.4), (0.55, 1.9, 0.55))
    model.box("#6B4530", (0, 0, 2.2), (1, 2, 0.4))
    model.material = "glowing"
    for x in (-1.48, 1.48):
        model.lathe("#FFAE52", [(0, 0), (0.36, 0), (0.36, 0.7), (0, 0.85)], 6, (x, 1.25, 1.4))
    return model


def lantern():
    model = Model()
    model.lathe("#453A38", [(0.16, -0.2), (0.06, 0.4), (0.05, 2), (0.2, 2.1)], 5)
    model.lathe("#453A38", [(0, 2.5), (0.34, 2.5), (0, 2.8)], 4)
    model.material = "glowing"
    model.lathe("#FFAE52", [(0.16, 2.1), (0.24, 2.5)], 4)
    return model


def waystone():
    model = Model()
    model.lathe("#A8A5A8", [(1.6, -0.2), (1.55, 0.25), (1.1, 0.25), (1.05, 0.5), (0.5, 0.5), (0.35, 1), (0, 1)])
    model.material = "glowing"
    for color, outline in (("#2E8FC4", [(0, 1.2), (0.42, 1.9)]), ("#55CFEA", [(0.42, 1.9), (0.36, 2.5), (0, 3.2)])):
        model.lathe(color, outline, 5)
    return model


def pond():
    """Its object stands at the water's height, which the reflection mirrors the scene at."""
    model = Model("water")
    model.lathe("#3A86A8", [(POND_RADIUS, 0), (0, 0)], 12)
    return model


def bubble():
    """A bead of air, a unit across; the bubbles under the pond are clones of it at a tenth of that or less. It lies in
    the scene's own folder, since a scene depends on no other bundle."""
    model = Model("bubble")
    model.ball("#E4F6FF", (0, 0, 0), 0.5, 6)
    return model


def mountains(dice):
    model = Model()
    for peak in range(30):
        angle, away, tall = peak / 30 * math.tau, dice.uniform(125, 160), dice.uniform(14, 28)
        at = (away * math.cos(angle), 0, away * math.sin(angle))
        model.lathe("#5F7396", [(45, -4), (22, tall * 0.4), (6, tall * 0.82)], 6, at)
        model.lathe("#F4F1F4" if tall > 22 else "#6F82A3", [(6, tall * 0.82), (0, tall)], 6, at)
    return model


def sky_color(u, v):
    """The picture's lower edge is the horizon."""
    up, around = 1 - v, u * math.tau
    color = mix(mix(HAZE, rgb("#A5CBE8"), up * 6.5), rgb("#4C86CF"), (up - 0.12) * 3)
    billow = sum(math.sin(around * turns + 2 * math.sin(up * bands + turns)) * math.sin(up * bands * 1.7 + turns) / weight
                 for turns, bands, weight in ((5, 23, 1.5), (11, 41, 2.5), (23, 67, 5)))
    return mix(color, rgb("#FFF3E6"), clamp((billow - 0.2) * 2) * clamp(up * 14 - 0.5) * clamp(2 - up * 4) * 0.85)


def ripples(dice, size=128, count=28):
    """The rain's rings, in the layout that packaged/render/rain.glsl reads: for each texel its nearest drop's
    distance as a share of the drop's reach, the drop's moment in the period, and the way from the drop."""
    drops = [(dice.uniform(0, size), dice.uniform(0, size), dice.uniform(9, 18), dice.random()) for _ in range(count)]

    def paint(u, v):
        x, y = u * size, v * size
        best = (1, 0, 0.5, 0.5)
        for cx, cy, reach, moment in drops:
            # The tile repeats, so a drop is also near across its edges.
            dx, dy = (x - cx + size / 2) % size - size / 2, (y - cy + size / 2) % size - size / 2
            away = math.hypot(dx, dy)
            if away / reach < best[0]:
                best = (away / reach, moment, 0.5 + dx / max(away, 1e-6) / 2, 0.5 + dy / max(away, 1e-6) / 2)
        return best

    return paint


def streaks(dice, columns=18):
    """Water running down, in the layout that packaged/render/rain.glsl reads: how wet a streak makes the surface,
    and its slope across, which rises and falls along each streak as drops come down it."""
    lanes = [(dice.random(), dice.uniform(0.012, 0.03), dice.randint(1, 4), dice.random()) for _ in range(columns)]

    def paint(u, v):
        wet = slope = 0
        for middle, width, beads, phase in lanes:
            offset = (u - middle + 0.5) % 1 - 0.5
            strength = 0.55 + 0.45 * math.sin((v * beads + phase) * math.tau)
            bump = math.exp(-(offset / width) ** 2) * strength
            wet, slope = max(wet, bump), slope - bump * offset / width
        return (clamp(0.5 + slope * 0.5), clamp(wet), 0)

    return paint


def dome():
    rings, sides = (-90, 0, 5, 10, 20, 35, 60, 90), 24
    grid = [(math.radians(up), side / sides) for up in rings for side in range(sides + 1)]
    corners = [ring * (sides + 1) + side for ring in range(len(rings) - 1) for side in range(sides)]
    return {"type": "Engine.Mesh", "data": {
        "positions": [[9 * math.cos(up) * math.cos(u * math.tau), 9 * math.sin(up), 9 * math.cos(up) * math.sin(u * math.tau)]
                      for up, u in grid],
        "uv0": [[u, clamp(up / math.pi * 2), 0, 0] for up, u in grid],
        "indices": [at + step for at in corners for step in (0, 1, sides + 1, 1, sides + 2, sides + 1)]}}


def generate(root):
    dice = random.Random(11)
    models = {"pine": pine(), "oak": leafy_tree("#5C9A44", "#7DB450"), "maple": leafy_tree("#D9783A", "#EDA044"),
              "cherry": leafy_tree("#E58FAE", "#F6B5C8"), "rock": rock(), "lantern": lantern(), "waystone": waystone(),
              "red_cottage": cottage("#BD5642"), "blue_cottage": cottage("#4A7196"), "pond": pond(),
              "daisies": flowers("#FFF6DC", dice), "poppies": flowers("#F0624D", dice), "mountains": mountains(dice),
              "grass": grass(dice)}
    # The plants go to a template of their own, whose repeated meshes the builder bakes into instanced draws.
    placed, plants, obstacles = [], [], [(*POND, 6.5)]

    def place(model, x, z, radius=0, yaw=0, scale=1, y=None, shape=None, name=None, mask=None, into=placed):
        # Bits of the rendering layers: 1 drawn, 2 mirrored in the pond, 4 casts a shadow, 256 receives a projected one.
        mask = mask or (7 if radius else 1)
        shape = shape or {"components": [{"type": "Engine.MeshRenderer", "renderingLayerMask": mask}]}
        into.append({"name": name or f"{model} {len(into)}", "base": f"scenes/models/{model}.glb", "rotation": [0, yaw, 0],
                     "position": [x, height(x, z) if y is None else y, z], "scale": [scale] * 3,
                     "children": [{"name": "Shape", **shape}]})
        if radius:
            obstacles.append((x, z, radius * scale))

    for left in range(-HALF_SIDE, HALF_SIDE, TILE):
        for near in range(-HALF_SIDE, HALF_SIDE, TILE):
            name = f"ground{len(placed)}"
            models[name] = ground(left, near, dice)
            collider = {"type": "Engine.MeshCollider", "mesh": f"scenes/models/{name}.glb"}
            renderer = {"type": "Engine.MeshRenderer", "renderingLayerMask": 259}
            place(name, 0, 0, y=0, shape={"layer": "Walkable", "components": [collider, renderer]})
    place("mountains", 0, 0, y=0, mask=3)
    place("pond", *POND, y=WATER_LEVEL, name="Pond")
    place("waystone", 0, 0, 2)
    # The follow camera keeps above the walkable layer, so the houses are on it too. No one walks under a roof: the
    # grid keeps everyone beyond the reach of its eaves.
    for model, x, z in (("red", -10.5, 6), ("blue", -6, 16), ("red", 9, 21), ("blue", -14, -5)):
        collider = {"type": "Engine.MeshCollider", "mesh": f"scenes/models/{model}_cottage.glb"}
        renderer = {"type": "Engine.MeshRenderer", "renderingLayerMask": 7}
        place(f"{model}_cottage", x, z, 3.2, math.degrees(math.atan2(-x, -z - 6)),
              shape={"layer": "Walkable", "components": [collider, renderer]})
    for x, z in ((-5.5, -3), (5.5, -3), (-4, 6), (6, 5), (1, 14), (-7, -13)):
        place("lantern", x, z, 0.6)
    for model, x, z in (("cherry", 11, -1), ("maple", -16, 13), ("cherry", 18, 19), ("oak", -11, -13)):
        place(model, x, z, 0.8, scale=1.15)

    # The models to choose from, how many tries, between which distances from the middle, and the room that each takes.
    for kinds, tries, nearest, farthest, radius in ((("pine", "pine", "pine", "oak", "oak", "maple"), 260, 21, 72, 0.8),
                                                    (("rock",), 36, 9, 45, 1), (("daisies", "poppies"), 160, 6, 30, 0),
                                                    (("grass",), 700, 5, 34, 0)):
        for _ in range(tries):
            angle, away = dice.uniform(0, math.tau), dice.uniform(nearest, farthest)
            x, z = away * math.cos(angle), away * math.sin(angle)
            if path_distance(x, z) > 2.5 + radius and all(math.hypot(x - a, z - b) > r + radius * 2 for a, b, r in obstacles):
                place(dice.choice(kinds), x, z, radius, dice.uniform(0, 360), dice.uniform(0.8, 1.3),
                      into=placed if radius else plants)

    for name, model in models.items():
        model.save(root / f"scenes/models/{name}.glb")
    # The ground about the pond: the standard surface, kept dry in the rain below the water's surface.
    write(root / "scenes/models/pond_bed.mat", json.dumps({"shader": "packaged/render/lit.shader", "enableInstancing": True,
                                                           "floats": {"_Smoothness": 0, "_WaterLevel": WATER_LEVEL}}))
    bubble().save(root / "scenes/map_meadow_main/bubble.glb")
    write(root / "scenes/layout/meadow.template", json.dumps({"children": placed}))
    write(root / "scenes/layout/plants.template", json.dumps({"children": plants}))
    cells = range(-GRID_REACH, GRID_REACH + 1)
    blocked = {(round(a) + x, round(b) + z) for a, b, r in obstacles for x in range(-7, 8) for z in range(-7, 8)
               if math.hypot(round(a) + x - a, round(b) + z - b) < r}
    write(root / "scenes/grids/meadow.walkgrid",
          "\n".join("".join("#" if (x, z) in blocked else "." for x in cells) for z in cells))
    write(root / "scenes/sky/dome.asset", json.dumps(dome()))
    write_png(root / "scenes/sky/evening.png", 512, 192, sky_color)
    write_png(root / "scenes/light/white.png", 4, 4, lambda u, v: (1, 1, 1))
    write_png(root / "scenes/map_meadow_main/ripples.png", 128, 128, ripples(dice))
    write_png(root / "scenes/map_meadow_main/streaks.png", 64, 64, streaks(dice))
