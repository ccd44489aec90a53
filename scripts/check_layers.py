#!/usr/bin/env python3
"""Checks every #include of src/, tools/, tests/ and bench/ against the order of the folders.

A folder of src/ includes only those listed before it in src/CMakeLists.txt, so the engine never includes the client.
A third-party header appears in src/ only in the folders that
wrap it. Tests and benchmarks of a folder include that folder, those before it and the fixtures; the engine's fixtures
include only the engine; the builder includes every folder but the boot.

Prints each include that breaks a rule as FILE:LINE and fails. There are no exceptions: where an earlier folder must
reach a later one, it declares a hook that the later one connects.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Third-party headers by the start of their name, and the folders of src/ that may include them.
WRAPPED = {
    "epoxy/": ["engine/gfx"], "GL/": ["engine/gfx"], "stb_": ["engine/gfx"],
    "SDL": ["engine/app"], "imgui": ["engine/gui"],
    "AL/": ["engine/audio"], "sndfile": ["engine/audio"],
    "ft2build.h": ["engine/text"], "freetype": ["engine/text"],
    "Bullet": ["engine/physics"], "bt": ["engine/physics"],
    "boost/": ["engine/net"], "curl/": ["engine/net"],
    "openssl/": ["engine/base", "engine/net"], "brotli/": ["engine/base"], "lzma.h": ["engine/base"],
    "libdeflate.h": ["engine/base"], "nlohmann/": ["engine/base"], "utf8cpp/": ["engine/base"],
    "jni.h": ["engine/java"],
    "lua": ["engine/lua", "scripting"], "lauxlib.h": ["engine/lua", "scripting"],
    "CLI/": ["boot"],
    "httplib.h": [], "tiny_gltf.h": [], "gtest/": [], "gmock/": [], "benchmark/": [],
}

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
TOPS = ("src", "tools", "tests", "bench")


def folder_order():
    text = (ROOT / "src/CMakeLists.txt").read_text()
    return re.findall(r"^tavrine_folder\(([\w/]+)", text, re.M)


ORDER = folder_order()
RANK = {folder: i for i, folder in enumerate(ORDER)}
ENGINE_TOP = max(i for folder, i in RANK.items() if folder.startswith("engine/"))


def src_folder(path):
    """The folder of src/ that a path below src/ lies in, or None."""
    for folder in sorted(ORDER, key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def resolve(name, including):
    """The file that an include names, relative to the root, as the compiler's search order finds it; None if none."""
    top = including.parts[0]
    name = name.removesuffix(".inc")  # Lua and GLSL sources embedded as strings.
    for base in dict.fromkeys([top, "src", "tools", "tests"]):
        if (ROOT / base / name).is_file():
            return pathlib.PurePosixPath(base, name)
    return None


def layer(path):
    """What a file belongs to: ("src", folder), ("tools",), ("support", part), ("bench-support",) or ("test", top, dir)."""
    parts = path.parts
    if parts[0] == "src":
        return ("src", src_folder("/".join(parts[1:])))
    if parts[0] == "tools":
        return ("tools",)
    if parts[:2] == ("tests", "support"):
        return ("support", parts[2] if len(parts) > 3 else "main")
    if parts[:2] == ("bench", "support"):
        return ("bench-support",)
    return ("test", parts[0], "/".join(parts[1:-1]))


def mirrored_rank(test_dir):
    """The rank of the folder of src/ that a test or benchmark folder mirrors; bench/engine mirrors the whole engine."""
    if test_dir == "engine":
        return ENGINE_TOP
    folder = src_folder(test_dir)
    return RANK[folder] if folder else None


def below(target, rank):
    return target[0] == "src" and target[1] is not None and RANK[target[1]] <= rank


def allowed(source, target, name):
    """Whether the file `source` (a layer) may include `name`, which resolves to the layer `target`."""
    kind = source[0]
    if kind == "src":
        return below(target, RANK[source[1]])
    if kind == "tools":
        return target[0] == "tools" or (target[0] == "src" and target[1] != "boot")
    if kind == "support":
        part = source[1]
        if part == "engine":
            return below(target, ENGINE_TOP) or target == ("support", "engine")
        if part == "builder":
            return below(target, ENGINE_TOP) or target in {("tools",), ("support", "engine"), ("support", "builder")}
        if part == "client":
            return target[0] in {"src", "tools", "support"} and target != ("support", "main")
        return False
    if kind == "bench-support":
        return below(target, ENGINE_TOP) or target == ("bench-support",)
    # A test or benchmark.
    _, top, test_dir = source
    rank = mirrored_rank(test_dir.split("/")[0] if top == "bench" else test_dir)
    if rank is None:
        return False
    if target[0] == "test":
        return target[1] == top and target[2].split("/")[0] == test_dir.split("/")[0]
    return below(target, rank) or target in {("tools",), ("support", "engine"), ("support", "builder"),
                                             ("support", "client"), ("bench-support",)}


def check_wrapped(path, folder, name):
    for prefix, owners in WRAPPED.items():
        if name.startswith(prefix):
            return folder in owners
    return True


def sources():
    for top in TOPS:
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix in {".h", ".cpp"} and path.is_file():
                yield pathlib.PurePosixPath(path.relative_to(ROOT).as_posix())


def main():
    faults = []
    for path in sources():
        source = layer(path)
        lines = (ROOT / path).read_text(errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            where = f"{path}:{number}"
            if bracket == "<":
                if source[0] == "src" and not check_wrapped(path, source[1], name):
                    faults.append(f"{where}: <{name}> belongs to the folder that wraps it")
                continue
            target_path = resolve(name, path)
            if target_path is None:
                continue  # Not one of ours: text inside a string, such as shader source.
            if not allowed(source, layer(target_path), name):
                faults.append(f"{where}: may not include \"{name}\" ({target_path})")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) break the order of the folders; see scripts/check_layers.py", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
