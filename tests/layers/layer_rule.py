#!/usr/bin/env python3
"""The layer rule, checked on every #include line under src/:

  - the engine (src/engine/) includes nothing from src/game, src/app or src/platform, and no
    SDL header;
  - the game (src/game/) includes nothing from src/app and no SDL header, neither directly nor
    through a header of the platform folder (those include SDL);
  - the platform folder (src/platform/) includes nothing from src/game or src/app;
  - SDL headers are included only in the platform folder and in src/app;
  - no platform macro (__EMSCRIPTEN__, __ANDROID__, __linux__, _WIN32, __GLIBC__, ...) is
    tested outside the platform folder: each such piece is an entry point of src/platform.

    python3 tests/layers/layer_rule.py [ROOT]    # prints each breach as file:line, exits 1 on any
    python3 tests/layers/layer_rule.py --self-test

ROOT is the repository (the one holding this file by default). ctest runs both forms.
"""
import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl", ".mm"}
# Where SDL may be included.
PLATFORM = ("platform",)
SDL_ALLOWED = PLATFORM + ("app",)
# The compilers' and C libraries' names for a platform, in a preprocessor line.
PLATFORM_MACRO = re.compile(r"\b(__EMSCRIPTEN__|__ANDROID__|__linux__|__linux|__APPLE__|_WIN32|_WIN64|__GLIBC__"
                            r"|__GLIBC_MINOR__|__unix__|__FreeBSD__)\b")
DIRECTIVE = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef)\b")


def is_sdl(name):
    """<SDL.h>, <SDL_image.h>, <SDL2/SDL.h>, "SDL_ttf.h", ..."""
    parts = pathlib.PurePosixPath(name).parts
    return parts[0] == "SDL2" or parts[-1].startswith("SDL")


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def resolve(src, here, name):
    """The included file as a path relative to src/, or None when it is not one of ours."""
    local = (src / here).parent / name
    if local.is_file():
        return local.resolve().relative_to(src.resolve()).as_posix()
    if (src / name).is_file() or pathlib.PurePosixPath(name).parts[0] in ("game", "app"):
        return pathlib.PurePosixPath(name).as_posix()
    return None


def breaches(root):
    src = pathlib.Path(root) / "src"
    found = []
    for f in sorted(src.rglob("*")):
        if f.suffix not in SOURCE_SUFFIXES or not f.is_file():
            continue
        here = f.relative_to(src).as_posix()
        for number, line in enumerate(f.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            if DIRECTIVE.match(line) and PLATFORM_MACRO.search(line) and not any(under(here, p) for p in PLATFORM):
                found.append(f"src/{here}:{number}: {line.strip()}: a platform macro outside the platform folder")
                continue
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(2)
            where = f"src/{here}:{number}: {line.strip()}"
            if is_sdl(name) and not any(under(here, p) for p in SDL_ALLOWED):
                found.append(f"{where}: an SDL header outside the platform folder and src/app")
                continue
            target = resolve(src, here, name)
            if target is None:
                continue
            if under(here, "engine") and (under(target, "game") or under(target, "app")
                                          or any(under(target, p) for p in PLATFORM)):
                found.append(f"{where}: the engine includes src/{target}")
            elif any(under(here, p) for p in PLATFORM) and (under(target, "game") or under(target, "app")):
                found.append(f"{where}: the platform includes src/{target}")
            elif under(here, "game") and under(target, "app"):
                found.append(f"{where}: the game includes src/{target}")
            elif under(here, "game") and any(under(target, p) for p in PLATFORM):
                found.append(f"{where}: the game includes the platform's src/{target} (SDL behind it)")
    return found


def self_test():
    """A scratch tree with one breach of each kind and allowed includes beside them."""
    files = {
        "engine/scene/World.cpp": '#include "engine/base/Log.h"\n#include "game/core/GameManager.h"\n',
        "engine/ui/Ui.cpp": '#include "../../app/App.h"\n',
        "engine/render/Draw.cpp": "#include <SDL.h>\n",
        "engine/render/Frame.cpp": '#include "platform/sdl/SdlThing.h"\n',
        "engine/time/Clock.cpp": "#if defined(__linux__)\n#endif\n// __ANDROID__ in a comment\n",
        "platform/sdl/SdlThing.cpp": "#include <SDL.h>\n#include <SDL2/SDL_ttf.h>\n#ifdef __ANDROID__\n#endif\n",
        "platform/sdl/SdlThing.h": "#pragma once\n",
        "platform/web/Loop.cpp": '#include "app/App.h"\n#include "platform/sdl/SdlThing.h"\n',
        "engine/base/Log.h": "#pragma once\n",
        "game/core/GameManager.h": "#pragma once\n#include <vector>\n",
        "game/core/Nav.cpp": '#include "app/App.h"\n  #  include <SDL_mixer.h>\n// #include <SDL.h>\n',
        "game/screens/Menu.cpp": '#include "platform/sdl/SdlThing.h"\n#include "GameManager.h"\n',
        "app/App.h": "#pragma once\n#include <SDL.h>\n",
        "app/main.cpp": "#ifndef _WIN32\n#endif\n",
        "demo/Demo.cpp": '#include "SDL_image.h"\n',
    }
    expected = [
        "src/app/main.cpp:1",
        "src/demo/Demo.cpp:1",
        "src/engine/render/Draw.cpp:1",
        "src/engine/render/Frame.cpp:1",
        "src/engine/scene/World.cpp:2",
        "src/engine/time/Clock.cpp:1",
        "src/engine/ui/Ui.cpp:1",
        "src/game/core/Nav.cpp:1",
        "src/game/core/Nav.cpp:2",
        "src/game/screens/Menu.cpp:1",
        "src/platform/web/Loop.cpp:1",
    ]
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root) / "src" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        got = breaches(root)
    named = [b.split(": ", 1)[0] for b in got]
    if named != expected:
        print("layer_rule self-test: expected breaches at", expected, file=sys.stderr)
        print("but found:", *got, sep="\n  ", file=sys.stderr)
        return 1
    print(f"layer_rule self-test: the {len(expected)} planted breaches are named, nothing else")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    found = breaches(root)
    for b in found:
        print(b)
    if found:
        print(f"layer_rule: {len(found)} includes break the layers (docs/architecture.md)", file=sys.stderr)
        return 1
    print("layer_rule: every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
