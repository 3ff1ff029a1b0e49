#!/usr/bin/env python3
"""Fails, naming file and line, when an #include points up or sideways.

Every target adds the project root to the include path, so the compiler
accepts any include from any layer; this check is what keeps them one-way:

    engine/          engine only
    tools/           engine, tools
    app/view/        engine, tools, app/view
    app/editing/     engine, tools, app/editing
    app/finding/     engine, tools, app/finding
    app/recovery/    engine, tools, app/recovery
    app/shell/       engine, tools, app/view, app/editing, app/finding, app/recovery,
                     app/shell
    app/commands/    all of the above, app/commands
    app/qt/          all of app/ (Qt too)
    cli/             engine, tools, cli

Inside app/commands/ one handler file (a *_commands file) includes no other:
only the table, the dispatch and the input routing bring handlers together.
Only app/qt/ may use Qt.
"""
import pathlib
import re
import sys

BELOW_APP = {"engine", "tools"}
APP_ROOMS = {"app/view", "app/editing", "app/finding", "app/recovery"}
ALLOWED = {
    "engine": {"engine"},
    "tools": {"engine", "tools"},
    **{room: BELOW_APP | {room} for room in APP_ROOMS},
    "app/shell": BELOW_APP | APP_ROOMS | {"app/shell"},
    "app/commands": BELOW_APP | APP_ROOMS | {"app/shell", "app/commands"},
    "app/qt": BELOW_APP | APP_ROOMS | {"app/shell", "app/commands", "app/qt"},
    "cli": {"engine", "tools", "cli"},
}
QT_LAYERS = {"app/qt"}
HANDLER = re.compile(r"^app/commands/(\w+_commands)\.(h|cpp)$")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
QT_HEADER = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z0-9]*|Qt[A-Za-z0-9]*/[^>]*)>")


def layer_of(path: str) -> str:
    """The layer a root-relative path belongs to; "" for none of them."""
    parts = path.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in ALLOWED:
        return "/".join(parts[:2])
    return parts[0] if parts[0] in ALLOWED and len(parts) > 1 else ""


def handler_of(path: str) -> str:
    """The handler file a path belongs to (its name without extension); "" for none."""
    match = HANDLER.match(path)
    return match.group(1) if match else ""


def faults(root: pathlib.Path):
    for file in sorted((root / "app").glob("*")):
        if file.suffix in SOURCE_SUFFIXES:
            yield f"app/{file.name}: stands in no room; app/ holds its code in its folders"
    for layer in ALLOWED:
        folder = root / layer
        for file in sorted(folder.rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES:
                continue
            name = file.relative_to(root).as_posix()
            if layer_of(name) != layer:
                continue  # a room's files are checked as that room, not as its parent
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
                    elif handler_of(name) and handler_of(target) not in ("", handler_of(name)):
                        yield (f'{name}:{number}: includes "{target}", another handler; '
                               "what two handlers share belongs in app/shell/ or below")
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
