#!/usr/bin/env python3
"""Checks what each built program holds against what it declares that it uses.

A program declares the targets it names and, through their USES, those below them (cmake/targets.cmake writes the list
into BUILD/links/programs/). A folder of src/ is held by a program when one of the functions that only that folder
defines is in the program. Each program may hold only the folders that it declares, and a program of the engine's tests
or benchmarks only the engine's folders, whatever it declares.

Usage: scripts/check_links.py [BUILD_DIR]; prints each fault and fails.
"""

import concurrent.futures
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def defined_functions(path, kinds=("T",)):
    """The text symbols of those kinds that a file defines. An object's own functions are strong (T), while templates
    and inline functions are weak and so shared; a linked program keeps its functions local (t)."""
    output = subprocess.run(["nm", "--defined-only", "--format=posix", str(path)], capture_output=True, text=True,
                            check=True).stdout
    return {line.split(" ", 2)[0] for line in output.splitlines() if line.split(" ")[1:2][0:1] and
            line.split(" ")[1] in kinds}


def folder_functions(build, folder):
    objects = sorted((build / "src/CMakeFiles" / f"{folder}.dir").rglob("*.o"))
    symbols = set()
    for path in objects:
        symbols |= defined_functions(path)
    return symbols


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build")
    folders = sorted(path.name for path in (build / "links/folders").iterdir())
    programs = {path.name: set(path.read_text().split()) for path in (build / "links/programs").iterdir()}
    with concurrent.futures.ThreadPoolExecutor() as pool:
        owned = dict(zip(folders, pool.map(lambda folder: folder_functions(build, folder), folders)))
        built = [name for name in sorted(programs) if (build / "bin" / name).is_file()]
        held = dict(zip(built, pool.map(lambda name: defined_functions(build / "bin" / name, ("T", "t")), built)))
    # A function that two folders define is no mark of either.
    counts = {}
    for symbols in owned.values():
        for symbol in symbols:
            counts[symbol] = counts.get(symbol, 0) + 1
    faults = []
    for name in built:
        engine_only = name.startswith("engine_")
        for folder in folders:
            marks = {symbol for symbol in owned[folder] & held[name] if counts[symbol] == 1}
            if not marks:
                continue
            if folder not in programs[name]:
                faults.append(f"{name} holds code of {folder}, which it does not declare (e.g. {min(marks)})")
            elif engine_only and not folder.startswith("engine_"):
                faults.append(f"{name}, a program of the engine, holds code of {folder} (e.g. {min(marks)})")
    for fault in faults:
        print(fault, file=sys.stderr)
    print(f"{len(built)} programs checked against {len(folders)} folders, {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
