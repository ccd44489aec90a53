"""Writers for the three kinds of binary source: pictures, sounds and flat-shaded models."""

import array
import functools
import json
import math
import struct
import wave
import zlib

SAMPLE_RATE = 22050


@functools.cache
def rgb(text):
    return tuple(int(text[at:at + 2], 16) / 255 for at in (1, 3, 5))


def clamp(value):
    return 0 if value < 0 else 1 if value > 1 else value


def mix(first, second, share):
    if not 0 < share < 1:
        return first if share <= 0 else second
    return [a + (b - a) * share for a, b in zip(first, second)]


def write(path, content):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(content.encode() if isinstance(content, str) else content)


def write_png(path, width, height, paint):
    """`paint(u, v)` gives a colour, with or without alpha; both run from 0 to 1, from the top left."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            color = (*paint((x + 0.5) / width, (y + 0.5) / height), 1)
            rows.extend([round(part * 255) for part in color[:4]])
    chunks = [b"IHDR" + struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0), b"IDAT" + zlib.compress(rows), b"IEND"]
    write(path, b"\x89PNG\r\n\x1a\n" + b"".join(
        struct.pack(">I", len(chunk) - 4) + chunk + struct.pack(">I", zlib.crc32(chunk)) for chunk in chunks))


def write_wav(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as file:
        file.setparams((1, 2, SAMPLE_RATE, 0, "NONE", ""))
        file.writeframes(array.array("h", (int(sample * 32767) for sample in samples)).tobytes())


def mirror(point):
    """From the engine's space to that of a model file."""
    return (-point[0], point[1], point[2])


class Model:
    """Coloured faces in the engine's space. What is added takes the current `material` and follows the current `bone`."""

    def __init__(self, material="painted"):
        self.material, self.bone = material, 0
        self.parts = {}

    def triangle(self, a, b, c, color):
        u, v = [q - p for p, q in zip(a, b)], [q - p for p, q in zip(a, c)]
        normal = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.hypot(*normal)
        if length > 1e-9:
            normal = mirror([part / length for part in normal])
            self.parts.setdefault(self.material, []).extend((mirror(p), normal, color, self.bone) for p in (a, c, b))

    def lathe(self, color, outline, sides=8, at=(0, 0, 0), stretch=(1, 1)):
        """Turns an outline of (radius, height) pairs, from the bottom up, around the vertical."""
        def point(radius, height, side):
            angle = (side + 0.5) / sides * math.tau
            return (at[0] + radius * math.cos(angle) * stretch[0], at[1] + height,
                    at[2] + radius * math.sin(angle) * stretch[1])

        for low, high in zip(outline, outline[1:]):
            for side in range(sides):
                self.triangle(point(*low, side), point(*high, side), point(*high, side + 1), rgb(color))
                self.triangle(point(*low, side), point(*high, side + 1), point(*low, side + 1), rgb(color))

    def box(self, color, at, size):
        """`at` is the middle of its underside."""
        corner = math.sqrt(0.5)
        self.lathe(color, [(0, 0), (corner, 0), (corner, size[1]), (0, size[1])], 4, at, (size[0], size[2]))

    def ball(self, color, at, radius, sides=7, squash=1):
        angles = [ring / 4 * math.pi for ring in range(5)]
        self.lathe(color, [(radius * math.sin(a), -radius * squash * math.cos(a)) for a in angles], sides, at)

    def save(self, path, bones=()):
        """`bones` are (name, position) pairs, or (name, position, parent index) with None for a bone of its own at
        the top; the first is the parent of those without an index."""
        data, views, accessors = bytearray(), [], []

        def add(rows, kind, code="f"):
            packed = array.array(code, (number for row in rows for number in row)).tobytes()
            views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(packed)})
            data.extend(packed)
            accessors.append({"bufferView": len(views) - 1, "componentType": {"f": 5126, "B": 5121}[code],
                              "count": len(rows), "type": kind})
            return len(accessors) - 1

        primitives = []
        for vertices in self.parts.values():
            positions, normals, colors, joints = zip(*vertices)
            attributes = {"POSITION": add(positions, "VEC3"), "NORMAL": add(normals, "VEC3"), "COLOR_0": add(colors, "VEC3")}
            if bones:
                attributes["JOINTS_0"] = add([(joint, 0, 0, 0) for joint in joints], "VEC4", "B")
                attributes["WEIGHTS_0"] = add([(1, 0, 0, 0)] * len(joints), "VEC4")
            primitives.append({"attributes": attributes, "material": len(primitives)})

        nodes = [{"name": "Shape", "mesh": 0}]
        scene = {"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1] if bones else [0]}], "nodes": nodes,
                 "meshes": [{"primitives": primitives}], "materials": [{"name": name} for name in self.parts],
                 "accessors": accessors, "bufferViews": views}
        if bones:
            parents = [bone[2] if len(bone) > 2 else (0 if index else None) for index, bone in enumerate(bones)]
            for (name, place, *_), parent in zip(bones, parents):
                above = bones[parent][1] if parent is not None else (0, 0, 0)
                nodes.append({"name": name, "translation": mirror([a - b for a, b in zip(place, above)])})
            for index, parent in enumerate(parents):
                if parent is not None:
                    nodes[parent + 1].setdefault("children", []).append(index + 1)
            nodes[0]["skin"] = 0
            scene["scenes"][0]["nodes"] = [0] + [index + 1 for index, parent in enumerate(parents) if parent is None]
            unbind = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, *(-n for n in mirror(bone[1])), 1) for bone in bones]
            scene["skins"] = [{"joints": list(range(1, len(nodes))), "inverseBindMatrices": add(unbind, "MAT4")}]
        scene["buffers"] = [{"byteLength": len(data)}]

        text = json.dumps(scene).encode()
        text += b" " * (-len(text) % 4)
        body = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(data), b"BIN") + data
        write(path, struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)
