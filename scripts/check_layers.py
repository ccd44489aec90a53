#!/usr/bin/env python3
"""Checks every #include of src/, tools/, tests/ and bench/ against the order of the folders.

A folder of src/ includes only those listed before it in src/CMakeLists.txt, so the engine never includes the client.
The profiler hooks are a leaf that anyone may include. A third-party header appears in src/ only in the folders that
wrap it. Tests and benchmarks of a folder include that folder, those before it and the fixtures; the engine's fixtures
include only the engine; the builder includes every folder but the boot.

Prints each include that breaks a rule as FILE:LINE and fails. An exception that no longer matches an include fails as
well, so that the list stays true. docs/architecture.md shows the same list.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# The direct calls that are plainer than a hook: (including file, included header, reason).
EXCEPTIONS = [
    ("src/core/srp_engine.cpp", "render/pipeline/kel_render_pipeline.h",
     "disposes only a pipeline of the client's own kind"),
    ("src/core/srp_engine.cpp", "render/pipeline/kel_render_pipeline_asset.h",
     "keeps and puts back the pipeline asset of the client's own kind"),
    ("src/host/webgl_touch.cpp", "ui/toolkit/events/event_system.h",
     "puts the page's touches in place of the engine's"),
    ("src/host/webgl_touch.cpp", "ui/toolkit/events/input_module.h",
     "puts the page's touches in place of the engine's"),
    ("src/host/page/mini_game_components.cpp", "ui/toolkit/controls/input_field.h",
     "WxInputField drives the UI's input field"),
    ("src/assets/loading/warmups.cpp", "ui/toolkit/base/ui_data.h",
     "reads the UI's default font"),
    ("src/assets/attach/material_attach.cpp", "ui/toolkit/drawables/graphic.h",
     "gives drawables their materials"),
    ("src/assets/attach/sprite_attach.cpp", "ui/toolkit/drawables/image.h",
     "gives images their sprites"),
    ("src/assets/webgl_actors.cpp", "render/cameras.h",
     "measures against the main camera"),
    ("src/assets/webgl_actors.cpp", "render/culling/cpu_culling_utility.h",
     "uses the culling's screen-size measure"),
    ("src/render/pipeline/forward_render.cpp", "features/effects/effects.h",
     "asks the effects whether the depth map is needed"),
    ("src/features/quality/quality_config.cpp", "ui/pictures/ui_lods.h",
     "SetIsUseUILod switches the UI's placeholders"),
    # Tests of the calls above look at the side that they reach.
    ("tests/assets/attach_test.cpp", "ui/toolkit/drawables/image.h",
     "checks the sprite that SpriteAttach gave an image"),
    ("tests/assets/preloads_test.cpp", "ui/toolkit/base/ui_data.h",
     "sets the UI's default font that the warm-ups read"),
    ("tests/render/passes_test.cpp", "ui/toolkit/masks/mask.h",
     "draws a masked canvas, which needs the camera's stencil"),
    ("tests/content/builder_test.cpp", "net/framing.h",
     "talks to the development game server, which frames its messages as net/ does"),
    ("tests/engine/base/foundation_test.cpp", "engine/scene/frame_loop.h",
     "preferences are saved when the frame loop pauses"),
    ("tests/engine/base/text_test.cpp", "engine/math/math.h",
     "formats a vector"),
    ("tests/support/engine/engine_test.cpp", "core/srp_time.h",
     "header only: a fresh frame of the client's clock, so that one test's frame time does not last into the next"),
]

LEAF = "diagnostics/webgl_profiles.h"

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
    if target[0] == "src" and name == LEAF:
        return True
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
    exceptions = {(file, header): reason for file, header, reason in EXCEPTIONS}
    used = set()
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
            if (str(path), name) in exceptions:
                used.add((str(path), name))
                continue
            if not allowed(source, layer(target_path), name):
                faults.append(f"{where}: may not include \"{name}\" ({target_path})")
    for key in exceptions.keys() - used:
        faults.append(f"{key[0]}: listed as including \"{key[1]}\", which it no longer does")
    docs = (ROOT / "docs/architecture.md").read_text()
    for file, header in exceptions:
        if f"`{file}` | `{header}`" not in docs:
            faults.append(f"docs/architecture.md: the exception {file} -> {header} is missing from the table")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) break the order of the folders; see scripts/check_layers.py", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
