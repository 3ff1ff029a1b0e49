#!/usr/bin/env python3
"""Fails, naming file and line, when an #include points up or sideways.

Every target adds the project root to the include path, so the compiler
accepts any include from any layer; this check is what keeps them one-way:

    engine/   engine only
    tools/    engine, tools
    app/      engine, tools, the rest of app/: no Qt, nothing of app/qt/ or cli/
    app/qt/   engine, tools, app/ (Qt too)
    cli/      engine, tools, cli
"""
import pathlib
import re
import sys

ALLOWED = {
    "engine": {"engine"},
    "tools": {"engine", "tools"},
    "app": {"engine", "tools", "app"},
    "app/qt": {"engine", "tools", "app", "app/qt"},
    "cli": {"engine", "tools", "cli"},
}
QT_LAYERS = {"app/qt"}
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
QT_HEADER = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z0-9]*|Qt[A-Za-z0-9]*/[^>]*)>")


def layer_of(path: str) -> str:
    """The layer a root-relative path belongs to; "" for none of them."""
    if path.startswith("app/qt/"):
        return "app/qt"
    first = path.split("/", 1)[0]
    return first if first in ALLOWED and "/" in path else ""


def faults(root: pathlib.Path):
    for layer in ALLOWED:
        folder = root / layer
        for file in sorted(folder.rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES:
                continue
            name = file.relative_to(root).as_posix()
            if layer_of(name) != layer:
                continue  # app/qt files are checked as app/qt, not as app
            text = file.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), start=1):
                quoted = QUOTED.match(line)
                if quoted:
                    target = quoted.group(1)
                    target_layer = layer_of(target)
                    if target_layer not in ALLOWED[layer]:
                        reach = "an outside folder" if not target_layer else target_layer + "/"
                        yield (f'{name}:{number}: includes "{target}", which is in {reach}; '
                               f"{layer}/ may include only "
                               + ", ".join(sorted(l + "/" for l in ALLOWED[layer])))
                elif layer not in QT_LAYERS and QT_HEADER.match(line):
                    yield f"{name}:{number}: includes a Qt header; only app/qt/ may use Qt"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    if not (root / "engine").is_dir():
        print(f"{root} holds no engine/ folder: not the project root", file=sys.stderr)
        return 2
    found = list(faults(root))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
