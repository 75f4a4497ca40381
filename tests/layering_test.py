#!/usr/bin/env python3
"""The libraries' layers as docs/architecture.md draws them, against the code.

The table "The libraries" in docs/architecture.md names each library, the folder its files
are in, and what it may use: libraries above it in the table and Qt's modules. This test
reads the libraries and their links from the CMake files, and the #include lines of every
file of src/, and fails on

- a library that has no row, or a row that names no library;
- a row that may use a library below it (the table is the order of the layers);
- a link to a library or a Qt module that the row does not allow;
- an #include of a header of another library that the row does not allow, directly or
  through the libraries it may use;
- an #include of a Qt module's header (<QWidget>, <QNetworkReply>…) in a library whose own
  row does not name that module.

  layering_test.py SOURCE_DIR              the check
  layering_test.py SOURCE_DIR --self-test  the check must see a forbidden edge put in
"""

import glob
import os
import re
import sys

QT_MODULES = ("Core", "Gui", "Widgets", "Network", "Test")


def cmake_commands(text):
    """Each command of a CMake file as (name, arguments), comments left out."""
    text = re.sub(r"#[^\n]*", "", text)
    for match in re.finditer(r"\b([A-Za-z_]+)\s*\(([^()]*)\)", text):
        yield match.group(1).lower(), match.group(2).split()


def read_libraries(source_dir):
    """Each library: its files (relative to src/ or the root) and its links."""
    libraries = {}
    files = {}
    for cmake, base in (("src/CMakeLists.txt", "src"), ("assets/CMakeLists.txt", "assets")):
        with open(os.path.join(source_dir, cmake), encoding="utf-8") as f:
            text = f.read()
        for command, arguments in cmake_commands(text):
            if command == "add_library" and arguments:
                name = arguments[0]
                libraries.setdefault(name, set())
                for argument in arguments[1:]:
                    if argument in ("STATIC", "SHARED", "INTERFACE", "OBJECT"):
                        continue
                    # The system's own folder is one of posix/ and windows/, each of the library.
                    for system in ("posix", "windows"):
                        path = os.path.normpath(
                            os.path.join(base, argument.replace("${LZ_SYSTEM}", system)))
                        files[path] = name
            elif command == "target_link_libraries" and arguments[:1] and (
                    arguments[0] in libraries):
                links = libraries[arguments[0]]
                for argument in arguments[1:]:
                    if argument.startswith("lz_") or argument.startswith("Qt6::"):
                        links.add(argument)
    return libraries, files


def read_table(source_dir):
    """The rows of the libraries' table: (library, folder, may use), in order."""
    path = os.path.join(source_dir, "docs/architecture.md")
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = lines.index("## The libraries")
    rows = []
    for line in lines[start:]:
        if line.startswith("## ") and rows:
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 4 or not cells[0].startswith("`lz_"):
            continue
        rows.append((cells[0].strip("`"), cells[1], re.findall(r"`([^`]+)`", cells[3])))
    return rows


def qt_headers():
    """Qt's header names, each with its module."""
    headers = {}
    for module in QT_MODULES:
        for folder in glob.glob(f"/usr/include/*/qt6/Qt{module}") + glob.glob(
                f"/usr/include/qt6/Qt{module}"):
            for header in os.listdir(folder):
                headers.setdefault(header, f"Qt6::{module}")
    return headers


def includes(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            match = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
            if match:
                yield number, match.group(1) == "<", match.group(2)


def check(source_dir, extra_includes=(), extra_links=()):
    """The faults: text lines, empty when the code keeps the table."""
    faults = []
    libraries, files = read_libraries(source_dir)
    for library, link in extra_links:
        libraries[library].add(link)
    rows = read_table(source_dir)
    order = {name: at for at, (name, _, _) in enumerate(rows)}
    uses = {name: set(allowed) for name, _, allowed in rows}

    for name in sorted(set(libraries) - set(order)):
        faults.append(f"{name}: a library without a row in docs/architecture.md")
    for name in sorted(set(order) - set(libraries)):
        faults.append(f"{name}: a row in docs/architecture.md for no library")
    for name, allowed in uses.items():
        for used in sorted(allowed):
            if used.startswith("lz_") and order.get(used, len(rows)) >= order[name]:
                faults.append(f"{name}: may use {used}, which is not above it in the table")

    # What each library may reach: the libraries it may use, and theirs.
    reach = {}

    def reachable(name):
        if name not in reach:
            reach[name] = set()
            for used in uses.get(name, ()):
                if used.startswith("lz_"):
                    reach[name] |= {used} | reachable(used)
        return reach[name]

    for name, links in sorted(libraries.items()):
        for link in sorted(links - uses.get(name, set())):
            faults.append(f"src/CMakeLists.txt: {name} links {link}, which its row does not allow")

    # A header the CMake files do not list is of the library whose files are in its folder.
    folders = {}
    for path, name in files.items():
        folders.setdefault(os.path.dirname(path), set()).add(name)

    def owner_of(header, includer):
        for path in (os.path.join("src", header), header,
                     os.path.join(os.path.dirname(includer), header)):
            path = os.path.normpath(path)
            if path in owner:
                return owner[path]
            if os.path.isfile(os.path.join(source_dir, path)):
                candidates = folders.get(os.path.dirname(path), set())
                if len(candidates) == 1:
                    return next(iter(candidates))
                if owner.get(includer) in candidates:
                    return owner[includer]
        return None

    # Headers the build makes.
    owner = dict(files)
    owner["src/Version.h"] = "lz_version"
    owner["src/app/Defaults.h"] = "lz_app"
    qt = qt_headers()
    for path, name in sorted(files.items()):
        full = os.path.join(source_dir, path)
        if not os.path.isfile(full):
            continue
        found = list(includes(full)) + [(0, angled, header) for at, angled, header in extra_includes
                                        if at == path]
        for number, angled, header in found:
            where = f"{path}:{number}"
            if angled:
                module = qt.get(header)
                if module and module not in uses.get(name, set()):
                    faults.append(f"{where}: <{header}> is of {module}, which {name}'s row "
                                  "does not name")
                continue
            used = owner_of(header, path)
            if used is None:
                faults.append(f'{where}: "{header}" is the header of no library')
            elif used != name and used not in reachable(name):
                faults.append(f'{where}: {name} includes "{header}" of {used}, which its row '
                              "does not allow")
    return faults


def main():
    source_dir = sys.argv[1]
    faults = check(source_dir)
    if len(sys.argv) > 2 and sys.argv[2] == "--self-test":
        # Each kind of forbidden edge, put in by hand, must be seen.
        trials = [
            ("an include upwards",
             {"extra_includes": [("src/text/Text.cpp", False, "app/Program.h")]}),
            ("an include of a library not named, below",
             {"extra_includes": [("src/progress/Progress.cpp", False, "ui/Layout.h")]}),
            ("a widget outside the Qt backend",
             {"extra_includes": [("src/course/Course.cpp", True, "QWidget")]}),
            ("a link upwards", {"extra_links": [("lz_text", "lz_app")]}),
        ]
        missed = [what for what, extra in trials
                  if not set(check(source_dir, **extra)) - set(faults)]
        for what in missed:
            print(f"the check misses {what}")
        return 1 if missed else 0
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
