#!/usr/bin/env python3
"""Checks a converted copy of a tree against its source.

usage: check_conversion.py SOURCE CONVERTED

Passes when the converted tree holds exactly the source's entries, each under its
own name or that name in NFC, and every name the converter should rename was
renamed: not hidden, "~$", ".py" or ".pyc", not a symbolic link, not inside a
directory that is skipped (those names, and ".app" directories), valid UTF-8, and
no other entry holding its NFC name.
"""
import os
import sys
import unicodedata


def decoded(name):
    try:
        return name.decode("utf-8")
    except UnicodeDecodeError:
        return None


def nfc_bytes(name):
    text = decoded(name)
    return name if text is None else unicodedata.normalize("NFC", text).encode("utf-8")


def skipped(name):
    return name.startswith(b".") or name.startswith(b"~$") or name.endswith(b".py") or name.endswith(b".pyc")


def entries(root):
    """relative path (bytes) -> kind, without following links."""
    found = {}
    stack = [b""]
    while stack:
        relative = stack.pop()
        with os.scandir(os.path.join(root, relative) if relative else root) as it:
            for entry in it:
                path = os.path.join(relative, entry.name) if relative else entry.name
                if entry.is_symlink():
                    found[path] = "link"
                elif entry.is_dir(follow_symlinks=False):
                    found[path] = "dir"
                    stack.append(path)
                else:
                    found[path] = "file"
    return found


def main():
    source_root, converted_root = (os.fsencode(a) for a in sys.argv[1:3])
    source = entries(source_root)
    converted = entries(converted_root)
    problems = []
    if len(source) != len(converted):
        problems.append(f"{len(source)} entries before, {len(converted)} after")

    def projection(tree):
        return sorted((b"/".join(nfc_bytes(p) for p in path.split(b"/")), kind) for path, kind in tree.items())

    if projection(source) != projection(converted):
        problems.append("the converted tree is not the source with names in NFC")

    # Entries are matched by their place with every name in NFC; within one place the
    # names found in the converted tree but not in the source are the renamed ones.
    def place(path):
        return b"/".join(nfc_bytes(p) for p in path.split(b"/"))

    source_names = {}
    for path in source:
        source_names.setdefault(place(path), set()).add(path.split(b"/")[-1])

    renamed = 0
    for path, kind in converted.items():
        parts = path.split(b"/")
        name = parts[-1]
        was_renamed = name not in source_names.get(place(path), set())
        renamed += was_renamed
        if any(skipped(p) or p.endswith(b".app") for p in parts[:-1]):
            if was_renamed:
                problems.append(f"renamed inside a skipped directory: {path!r}")
            continue
        if skipped(name) or kind == "link" or (kind == "dir" and name.endswith(b".app")):
            if was_renamed:
                problems.append(f"renamed although skipped: {path!r}")
            continue
        nfc = nfc_bytes(name)
        if nfc != name and os.path.join(os.path.dirname(path), nfc) not in converted:
            problems.append(f"left unconverted: {path!r}")

    for problem in problems[:20]:
        print("FAIL:", problem)
    if problems:
        sys.exit(1)
    print(f"ok: {len(converted)} entries, {renamed} renamed")


if __name__ == "__main__":
    main()
